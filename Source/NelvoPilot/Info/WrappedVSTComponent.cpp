/*
 * Shows the wrapped plug-in's details as a key and value table under a caption. Model turns
 * SAboutInfo into text rows once, at construction, and paints each cell from them. The component
 * owns the table and the model: it hands the model to the table in its constructor and takes it
 * back in its destructor. resized gives the key column a fixed width and the value column the
 * rest.
 */
#include "WrappedVSTComponent.h"

#include "AppendReversedPrintable.h"

#include <cstring>
#include <string>

namespace Nelvo
{
namespace
{
juce::String yesNo(bool value)
{
    return value ? "Yes" : "No";
}

juce::String idText(std::int32_t id)
{
    std::uint8_t bytes[4];
    // The ID's bytes go to AppendReversedPrintable in memory order, and its characters follow the
    // decimal value in parentheses.
    std::memcpy(bytes, &id, sizeof bytes);
    std::string characters;
    AppendReversedPrintable(bytes, bytes + 4, characters);
    return juce::String(id) + " (" + juce::String(characters) + ")";
}
} // namespace

juce::String WrappedVSTComponent::Model::CategoryText(int category)
{
    static const char* const names[] = {"Unknown",     "Effect",     "Synth",       "Analysis",
                                        "Mastering",   "Spacializer", "RoomFx",     "SurroundFx",
                                        "Restoration", "OfflineProcess", "Shell",   "Generator"};
    // Indices 0 to 11 select a name; any other index gets the fallback text.
    return category >= 0 && category < 12 ? names[category] : "Analysis";
}

juce::String WrappedVSTComponent::Model::VstVersionText(int version)
{
    switch (version)
    {
        case 2000: return "2.0";
        case 2100: return "2.1";
        case 2200: return "2.2";
        case 2300: return "2.3";
        case 2400: return "2.4";
        // Any other version is shown as its number, so 2500 becomes "2500".
        default: return juce::String(version);
    }
}

std::vector<std::pair<juce::String, juce::String>> WrappedVSTComponent::Model::Rows(const SAboutInfo& info)
{
    const auto& d = info.wrappedDescription;
    const auto& w = info.wrappedInfo;
    // A key that the map lacks reads "No", just as a false entry does.
    auto canDo = [&w](std::uint8_t key)
    {
        const auto found = w.canDo.find(key);
        return yesNo(found != w.canDo.end() && found->second);
    };
    using K = SWrappedVSTInfo;
    return {
        {"Name", d.name},
        {"Descriptive name", d.descriptiveName},
        {"Manufacturer", d.manufacturerName},
        {"Type", d.isInstrument ? "Instrument" : "Effect"},
        {"Category", CategoryText(w.category)},
        {"Version", d.version},
        {"ID", idText(w.uniqueId)},
        {"VST version", VstVersionText(w.vstVersion)},
        {"No of Progs", juce::String(w.numPrograms)},
        {"No of Params", juce::String(w.numParameters)},
        {"Chunks?", yesNo(w.programChunks)},
        {"Audio In", juce::String(d.numInputChannels)},
        {"Audio Out", juce::String(d.numOutputChannels)},
        {"CanReplace?", yesNo(w.canReplacing)},
        {"CanReceiveVSTEvents?", canDo(K::ReceiveVstEvents)},
        {"CanReceiveVstMidiEvent?", canDo(K::ReceiveVstMidiEvent)},
        {"CanReceiveVstTimeInfo?", canDo(K::ReceiveVstTimeInfo)},
        {"CanSendVstEvents?", canDo(K::SendVstEvents)},
        {"CanSendVstMidiEvent?", canDo(K::SendVstMidiEvent)},
        {"CanMidiProgramNames?", canDo(K::MidiProgramNames)},
        {"CanOffline?", canDo(K::Offline)},
        {"CanBypass?", canDo(K::Bypass)},
    };
}

// The model keeps only a reference to the table, which it uses for the text colour when painting.
WrappedVSTComponent::Model::Model(const SAboutInfo& info, juce::TableListBox& t) : rows(Rows(info)), table(t) {}

void WrappedVSTComponent::Model::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    // Rows outside the list and column IDs of zero or less draw nothing.
    if (row < 0 || row >= getNumRows() || columnId <= 0)
        return;
    g.setColour(table.findColour(juce::ListBox::textColourId));
    const auto& [key, value] = rows[static_cast<size_t>(row)];
    const juce::String text = columnId == 1   ? key
                              : columnId == 2 ? value
                                              : "Column with Id " + juce::String(columnId) + " is not yet supported!";
    // Two pixels are left free on each side, and a text that does not fit is cut short with an
    // ellipsis.
    g.drawText(text, 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}

WrappedVSTComponent::WrappedVSTComponent(const SAboutInfo& info) : model(info, table)
{
    setName("WrappedVST");
    label.setText("Details to wrapped " + juce::String(info.wrappedDescription.isInstrument ? "instrument" : "effect")
                      + " '" + info.wrappedDescription.name + "':",
                  juce::dontSendNotification);
    addAndMakeVisible(label);
    table.setName("WrappedVSTTable");
    table.setModel(&model);
    auto& header = table.getHeader();
    header.addColumn("Key", 1, 100);
    header.addColumn("Value", 2, 140);
    // A one-pixel header keeps the two columns while hiding their titles.
    table.setHeaderHeight(1);
    addAndMakeVisible(table);
}

WrappedVSTComponent::~WrappedVSTComponent()
{
    // The model is cleared while the members still exist, so the table never calls a destroyed
    // model.
    table.setModel(nullptr);
}

void WrappedVSTComponent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::ListBox::backgroundColourId));
}

void WrappedVSTComponent::resized()
{
    const int labelHeight = juce::jmin(getHeight(), 22);
    label.setBounds(0, 0, getWidth(), labelHeight);
    table.setBounds(0, labelHeight, getWidth(), getHeight() - labelHeight);
    auto& header = table.getHeader();
    header.setColumnWidth(1, 160);
    // The key column is widened to 160. The value column gets what is left after it and the
    // vertical scrollbar, but at least 1: a 400-pixel table with an 8-pixel scrollbar gives 232.
    header.setColumnWidth(2, juce::jmax(1, table.getWidth() - table.getVerticalScrollBar().getWidth() - 160));
}
} // namespace Nelvo
