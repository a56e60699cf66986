/*
 * Makes the processor as a host would, with HOME pointed into the temporary folder, then, when
 * given a plug-in, loads a copy of it through JUCE's hosting and fills in the processor's wrapped
 * fields by hand. The editor is made later through the processor. The destructor drops the
 * processor while HOME still points into the temporary folder, and restores HOME after that.
 * EditorHostWindow holds an editor it does not own and resizes itself to follow it.
 */
#include "VstInterface.h"

#include "WrappedEditorHost.h"

#include "CLogData.h"
#include "FilesUsed.h"
#include "NelvoEditor.h"
#include "NelvoProcessor.h"

#include <cstdlib>

namespace nelvo::test
{
WrappedEditorHost::WrappedEditorHost(const char* pluginPath, const juce::String& name)
{
    // An unset HOME leaves oldHome empty, and the destructor then unsets HOME again; a HOME that
    // was set but empty is unset at the end as well.
    if (const char* home = std::getenv("HOME"))
        oldHome = home;
    const auto home = folder.getChildFile("home");
    home.createDirectory();
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);

    NelvoProcessor::SetEditorFactory(&NelvoEditor::Create);
    processor = std::make_unique<NelvoProcessor>();
    if (pluginPath == nullptr)
        return;
    // Beside a test program the processor logged that it found nothing to wrap; that is no news
    // for the bar's error indicator.
    processor->shownLogEntries = processor->logData->GetLastNumber();

    const auto vst = folder.getChildFile("vst");
    vst.createDirectory();
    // Two copies of the same file: <name>.so is the one loaded, and <name>Vo.so is the wrapper
    // file handed to FilesUsed, which names its locations after it.
    const auto copy = vst.getChildFile(name + ".so");
    const auto wrapper = vst.getChildFile(name + "Vo.so");
    juce::File(pluginPath).copyFileTo(copy);
    juce::File(pluginPath).copyFileTo(wrapper);
    pluginCopy = copy.getFullPathName().toStdString();
    // The data roots lie in the temporary home (Documents and .config), beside the listed system
    // folders.
    FilesUsedRoots roots{home.getChildFile("Documents"), home.getChildFile(".config"),
                         {"/usr", "/opt", "/lib", "/bin", "/etc"}};
    gFilesUsed = std::make_unique<FilesUsed>(processor->instanceId, wrapper, "Vorlenk", "Nelvotrix", roots);

    juce::String error;
    // On failure the error text is dropped and wrappedPlugin stays null, so Loaded() reports false
    // and nothing below runs.
    processor->wrappedPlugin = host.load(copy.getFullPathName(), error);
    if (processor->wrappedPlugin == nullptr)
        return;
    processor->wrappedDescription = processor->wrappedPlugin->getPluginDescription();
    // The caller's name replaces whatever name the plug-in reports.
    processor->wrappedDescription.name = name;
    NelvoProcessor::Visitor visitor;
    processor->wrappedPlugin->getExtensions(visitor);
    processor->wrappedEffect = visitor.effect;
    // What the processor learns of a plug-in it loads itself.
    if (auto* e = visitor.effect)
    {
        auto& info = processor->wrappedInfo;
        info.numPrograms = (std::uint16_t)e->numPrograms;
        info.numParameters = (std::uint16_t)e->numParams;
        info.canReplacing = (e->flags & Vst2::effFlagsCanReplacing) != 0;
        info.programChunks = (e->flags & Vst2::effFlagsProgramChunks) != 0;
        info.uniqueId = e->uniqueID;
        info.vstVersion = (std::int16_t)e->dispatcher(e, Vst2::effGetVstVersion, 0, 0, nullptr, 0.0f);
        info.category = (std::int16_t)e->dispatcher(e, Vst2::effGetPlugCategory, 0, 0, nullptr, 0.0f);
        // Asks each canDo key from SendVstEvents through Bypass in turn; only a positive reply
        // counts as yes, 0 or a negative one as no.
        for (std::uint8_t key = SWrappedVSTInfo::SendVstEvents; key <= SWrappedVSTInfo::Bypass; ++key)
            info.canDo[key] = e->dispatcher(e, Vst2::effCanDo, 0, 0,
                                            const_cast<char*>(SWrappedVSTInfo::CanDoText(key)), 0.0f) > 0;
    }
    processor->ListenToWrappedPlugin();
}

WrappedEditorHost::~WrappedEditorHost()
{
    processor.reset();
    if (oldHome.empty())
        unsetenv("HOME");
    else
        setenv("HOME", oldHome.c_str(), 1);
}

NelvoEditor* WrappedEditorHost::CreateEditor()
{
    // The result is not used; the call comes first, as a host makes it before asking for the
    // editor.
    processor->hasEditor();
    // As the shell opens it: the route to the editor first.
    processor->SetEditorOpen(true);
    // The cast yields null if the processor makes something other than a NelvoEditor.
    return dynamic_cast<NelvoEditor*>(processor->createEditorIfNeeded());
}

juce::File WrappedEditorHost::LayoutFile() const
{
    // An empty File when no FilesUsed exists.
    return gFilesUsed != nullptr ? gFilesUsed->GetLayoutFile() : juce::File();
}

bool WrappedEditorHost::Loaded() const
{
    return processor != nullptr && processor->wrappedPlugin != nullptr;
}
EditorHostWindow::EditorHostWindow(juce::Component& editor) : content(editor)
{
    setOpaque(true);
    addAndMakeVisible(editor);
    setSize(editor.getWidth(), editor.getHeight());
}

EditorHostWindow::~EditorHostWindow()
{
    // Takes the editor out without deleting it; the caller owns it and deletes it.
    removeAllChildren();
}

void EditorHostWindow::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::darkgrey);
}

void EditorHostWindow::childBoundsChanged(juce::Component* child)
{
    // Only the held editor drives the window's size; other children are ignored.
    if (child == &content)
        setSize(child->getWidth(), child->getHeight());
}
} // namespace nelvo::test
