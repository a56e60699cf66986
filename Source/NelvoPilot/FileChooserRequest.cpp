/*
 * Builds the file chooser's title and file pattern from the request flags, and decides whether an
 * import starts on its own.
 */
#include "FileChooserRequest.h"

juce::String FileChooserRequest::Title(const juce::String& wrappedName) const
{
    // Example: a bank request that allows several files gives "banks".
    const juce::String kind = juce::String(bank ? "bank" : "preset") + (several ? "s" : "");
    if (!open)
        return "Choose a directory and name for the " + wrappedName + " " + kind + " to save as.";
    return juce::String("Select ") + (several ? "one or more " : "a ") + wrappedName + " " + kind + " to "
           + (loadOnly ? "load" : "import") + ".";
}

juce::String FileChooserRequest::Pattern() const
{
    return bank ? "*.fxb" : "*.fxp";
}

int FileChooserRequest::StartDelay(const juce::StringArray& items, bool quick,
                                   const juce::String& currentProgramName)
{
    // Only a single item that is exactly the current-program item counts, e.g. {"%IP&"} with quick
    // set and a non-empty name gives 0.
    const bool currentProgramOnly = items.size() == 1 && items[0] == currentProgramItem;
    return currentProgramOnly && quick && currentProgramName.isNotEmpty() ? 0 : -1;
}
