#include "EditorHarness.h"

#include "FilesUsed.h"
#include "FixtureModel.h"
#include "GuiEnvironment.h"
#include "MessagePump.h"

#include <filesystem>

#include <dlfcn.h>

namespace
{
// The window a host gives the editor.
class HostWindow : public juce::Component
{
public:
    explicit HostWindow(juce::Component& editor) : content(editor)
    {
        setOpaque(true);
        addAndMakeVisible(editor);
        setSize(editor.getWidth(), editor.getHeight());
    }
    ~HostWindow() override { removeAllChildren(); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkgrey); }
    void childBoundsChanged(juce::Component* child) override
    {
        if (child == &content)
            setSize(child->getWidth(), child->getHeight());
    }

private:
    juce::Component& content;
};
} // namespace

EditorHarness::EditorHarness(const char* pluginPath)
{
    namespace fs = std::filesystem;
    if (const char* home = std::getenv("HOME"))
        oldHome = home;
    fs::create_directories(folder.path() / "home");
    setenv("HOME", (folder.path() / "home").c_str(), 1);

    NelvoProcessor::SetEditorFactory(&NelvoEditor::Create);
    processor = std::make_unique<NelvoProcessor>();
    if (pluginPath == nullptr)
        return;

    const fs::path vst = folder.path() / "vst";
    fs::create_directories(vst);
    pluginCopy = (vst / "Fixture.so").string();
    fs::copy_file(pluginPath, pluginCopy);
    fs::copy_file(pluginPath, vst / "FixtureVo.so");
    FilesUsedRoots roots{juce::File((folder.path() / "home" / "Documents").string()),
                         juce::File((folder.path() / "home" / ".config").string()),
                         {"/usr", "/opt", "/lib", "/bin", "/etc"}};
    gFilesUsed = std::make_unique<FilesUsed>(processor->instanceId, juce::File((vst / "FixtureVo.so").string()),
                                             "Vorlenk", "Nelvotrix", roots);

    juce::String error;
    processor->wrappedPlugin = host.load(pluginCopy, error);
    if (processor->wrappedPlugin == nullptr)
        return;
    processor->wrappedDescription = nelvo::test::JuceHost::describe(pluginCopy);
    processor->wrappedDescription.name = "Fixture";
    NelvoProcessor::Visitor visitor;
    processor->wrappedPlugin->getExtensions(visitor);
    processor->wrappedEffect = visitor.effect;
    processor->wrappedPlugin->addListener(&processor->editorChanges);
}

EditorHarness::~EditorHarness()
{
    Close();
    processor.reset();
    if (oldHome.empty())
        unsetenv("HOME");
    else
        setenv("HOME", oldHome.c_str(), 1);
}

NelvoEditor* EditorHarness::Open(int x, int y)
{
    Close();
    processor->hasEditor();
    editor = dynamic_cast<NelvoEditor*>(processor->createEditorIfNeeded());
    if (editor == nullptr)
        return nullptr;
    window = std::make_unique<HostWindow>(*editor);
    window->setTopLeftPosition(x, y);
    window->addToDesktop(0);
    if (!nelvo::test::ShowAndWait(*window))
        return nullptr;
    Pump(100);
    return editor;
}

void EditorHarness::Close()
{
    if (editor == nullptr)
        return;
    window.reset();
    delete editor;
    editor = nullptr;
    Pump(20);
}

void EditorHarness::Pump(int milliseconds)
{
    nelvo::test::runMessagesFor(milliseconds);
}

bool EditorHarness::Command(int command, int a, int b)
{
    void* handle = dlopen(pluginCopy.c_str(), RTLD_NOLOAD | RTLD_LAZY);
    if (handle == nullptr)
        return false;
    using Fn = int (*)(int, int, int);
    auto fn = reinterpret_cast<Fn>(dlsym(handle, nelvo::fixture::kEditorCommandSymbol));
    const bool queued = fn != nullptr && fn(command, a, b) == 1;
    dlclose(handle);
    return queued;
}

juce::File EditorHarness::LayoutFile() const
{
    return gFilesUsed != nullptr ? gFilesUsed->GetLayoutFile() : juce::File();
}
