#include "LegalComponent.h"

#include "LegalText.h"

namespace Nelvo
{
namespace
{
// A licence as its authors wrapped it, re-flowed for a text box of any width: the lines of a
// paragraph (or of a "*" item) are joined by blanks; blank lines and items keep their breaks.
juce::String reflow(const juce::String& text)
{
    juce::String out;
    bool open = false;
    for (const auto& raw : juce::StringArray::fromLines(text))
    {
        const auto line = raw.trim();
        if (line.isEmpty())
        {
            out << (open ? "\n\n" : "\n");
            open = false;
            continue;
        }
        if (line.startsWith("* ") && open)
            out << "\n";
        out << (open && !line.startsWith("* ") ? " " : (line.startsWith("* ") ? "  " : "")) << line;
        open = true;
    }
    return out;
}
} // namespace

juce::String LegalComponent::Text()
{
    const juce::String gap = "\n\n\n";
    return juce::String("VST is a trademark of Steinberg Media Technologies GmbH") + gap + "SQLCipher License:" + gap
           + LegalText::kSQLCipherLicenceAddress + "\n\n" + reflow(LegalText::kSQLCipherLicence) + gap + "JUCE License (" + juce::SystemStats::getJUCEVersion() + "):" + gap
           + reflow(LegalText::kJuceLicence) + gap + "OpenSSL License:" + gap + reflow(LegalText::kOpenSSLLicence) + "\n";
}

LegalComponent::LegalComponent()
{
    setName("Legal");
    text.setMultiLine(true, true);
    text.setReadOnly(true);
    text.setScrollbarsShown(true);
    text.setCaretVisible(false);
    text.setText(Text(), false);
    addAndMakeVisible(text);
}

LegalComponent::~LegalComponent() = default;

void LegalComponent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::TextEditor::backgroundColourId));
}

void LegalComponent::resized()
{
    text.setBounds(getLocalBounds());
}
} // namespace Nelvo
