/*
 * Wraps a JUCE AudioPluginFormatManager holding only the VST format, with X11 preparation and
 * JUCE's GUI initialiser constructed before it in member order. load builds a description from the
 * path and asks JUCE for an instance on this thread.
 */
#include "JuceHost.h"
#include "MessagePump.h"
#include "ScreenProbe.h"

namespace nelvo::test
{

JuceHost::PrepareX11::PrepareX11()
{
    prepareX11ForJuce();
}

JuceHost::JuceHost()
{
    // The format manager takes ownership of the added format.
    formats.addFormat(new juce::VSTPluginFormat());
}

JuceHost::~JuceHost() = default;

juce::PluginDescription JuceHost::describe(const juce::String& path)
{
    juce::PluginDescription d;
    d.fileOrIdentifier = path;
    d.pluginFormatName = "VST";
    // The name keeps the extension, e.g. /plugins/Foo.so gives Foo.so.
    d.name = juce::File(path).getFileName();
    d.descriptiveName = d.name;
    return d;
}

std::unique_ptr<juce::AudioPluginInstance> JuceHost::load(const juce::String& path, juce::String& error,
                                                          double sampleRate, int blockSize)
{
    error.clear();
    if (!juce::File(path).existsAsFile())
    {
        error = "no such file: " + path;
        return nullptr;
    }
    auto instance = formats.createPluginInstance(describe(path), sampleRate, blockSize, error);
    // JUCE can fail without text; the caller then still gets a reason.
    if (instance == nullptr && error.isEmpty())
        error = "JUCE's VST hosting gave no instance";
    return instance;
}

void* getAEffect(juce::AudioPluginInstance& instance)
{
    // Only the VST callback is overridden, so instances of other formats leave the pointer null.
    struct Visitor : juce::ExtensionsVisitor
    {
        void* effect = nullptr;
        void visitVSTClient(const VSTClient& client) override { effect = client.getAEffectPtr(); }
    } visitor;
    instance.getExtensions(visitor);
    return visitor.effect;
}

juce::String describeBuses(juce::AudioPluginInstance& instance)
{
    auto layout = instance.getBusesLayout();
    auto side = [](const juce::Array<juce::AudioChannelSet>& buses)
    {
        juce::StringArray parts;
        for (const auto& b : buses)
            parts.add(juce::String(b.size()) + " (" + b.getDescription() + ")");
        // A side with no buses reads none, e.g. in: none / out: 2 (Stereo).
        return parts.isEmpty() ? juce::String("none") : parts.joinIntoString(", ");
    };
    return "in: " + side(layout.inputBuses) + " / out: " + side(layout.outputBuses);
}

} // namespace nelvo::test
