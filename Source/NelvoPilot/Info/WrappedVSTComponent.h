/*
 * Declares the "Details" page: a label above a table whose model holds the key/value rows built
 * from an SAboutInfo. The model answers getNumRows from the size of its rows vector and paints
 * each cell itself. Rows builds that list; CategoryText and VstVersionText turn numeric fields
 * into text.
 */
#pragma once

#include "SAboutInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace Nelvo
{
// The "Details" page: what the wrapped plug-in reports about itself, as a key/value table.
class WrappedVSTComponent : public juce::Component
{
public:
    class Model : public juce::TableListBoxModel
    {
    public:
        Model(const SAboutInfo& info, juce::TableListBox& table);

        int getNumRows() override { return static_cast<int>(rows.size()); }
        // Row backgrounds are left unpainted; only the cells draw.
        void paintRowBackground(juce::Graphics&, int, int, int, bool) override {}
        void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;

        // The 22 rows: key, value.
        static std::vector<std::pair<juce::String, juce::String>> Rows(const SAboutInfo& info);
        static juce::String CategoryText(int category);
        static juce::String VstVersionText(int version);

        std::vector<std::pair<juce::String, juce::String>> rows;

    private:
        juce::TableListBox& table;
    };

    explicit WrappedVSTComponent(const SAboutInfo& info);
    ~WrappedVSTComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::Label label;
    juce::TableListBox table;
    // Declared after table, so the table is built before the model takes a reference to it and is
    // destroyed after it.
    Model model;
};
} // namespace Nelvo
