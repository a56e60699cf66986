#include "EditorHarness.h"

#include "FixtureModel.h"
#include "GuiEnvironment.h"
#include "MessagePump.h"

#include <dlfcn.h>

namespace
{
// The window a host gives the editor; it follows the editor's size.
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

EditorHarness::EditorHarness(const char* pluginPath) : wrapped(pluginPath), processor(wrapped.processor) {}

EditorHarness::~EditorHarness()
{
    Close();
}

NelvoEditor* EditorHarness::Open(int x, int y)
{
    Close();
    editor = wrapped.CreateEditor();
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
    void* handle = dlopen(wrapped.pluginCopy.c_str(), RTLD_NOLOAD | RTLD_LAZY);
    if (handle == nullptr)
        return false;
    using Fn = int (*)(int, int, int);
    auto fn = reinterpret_cast<Fn>(dlsym(handle, nelvo::fixture::kEditorCommandSymbol));
    const bool queued = fn != nullptr && fn(command, a, b) == 1;
    dlclose(handle);
    return queued;
}
