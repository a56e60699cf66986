#include "EditorHarness.h"

#include "FixtureModel.h"
#include "GuiEnvironment.h"
#include "MessagePump.h"

#include <dlfcn.h>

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
    window = std::make_unique<nelvo::test::EditorHostWindow>(*editor);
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
