#include "EditorHarness.h"

#include "FixtureModel.h"
#include "GuiEnvironment.h"
#include "HostGuiCall.h"
#include "MessagePump.h"
#include "PresetPicker.h"
#include "PresetsChooser.h"
#include "PresetsFileHandOver.h"
#include "ScreenProbe.h"

#include <dlfcn.h>

EditorHarness::EditorHarness(const char* pluginPath) : wrapped(pluginPath), processor(wrapped.processor) {}

EditorHarness::~EditorHarness()
{
    Close();
}

NelvoEditor* EditorHarness::Open(int x, int y)
{
    Close();
    // Every editor opens with the pointer away from its windows and dialogs: a dialog under the
    // pointer counts a focus it loses as not lost to a click elsewhere, and an earlier test may
    // have left the pointer anywhere.
    nelvo::test::MovePointerAway();
    editor = wrapped.CreateEditor();
    if (editor == nullptr)
        return nullptr;
    // The presets file opens on a thread of its own, and the bar takes it over on its retry timer:
    // here before the editor shows, so that what a test does next meets the bar with its file (in a
    // sanitizer's build that takes seconds) and the schedule of the automatic colours, which
    // begins when the editor appears, is as the test expects it.
    if (!nelvo::test::awaitPresetsFileSettled(editor->GetPilot(), HandleKeptBackEvents))
        return nullptr;
    colourAttempts = 0;
    editor->takeSnapshot = [this, take = editor->takeSnapshot](juce::Component& wrappedEditor)
    {
        ++colourAttempts;
        return take ? take(wrappedEditor) : juce::Image();
    };
    window = std::make_unique<nelvo::test::EditorHostWindow>(*editor);
    window->setTopLeftPosition(x, y);
    window->addToDesktop(0);
    if (!nelvo::test::ShowAndWait(*window))
        return nullptr;
    // Once on screen the editor follows the wrapped editor on its timer, in every case (nothing
    // wrapped, a layout file, automatic colours still to find).
    if (!PumpUntil([this] { return editor->isTimerRunning(); }))
        return nullptr;
    return editor;
}

void EditorHarness::DropOnPresetsList(PresetPicker& picker, const juce::File& file)
{
    auto& list = *picker.presetsChooser;
    const auto at = list.localPointToGlobal(list.getLocalBounds().getCentre());
    nelvo::test::fakeFileDrop(
        picker.getWindowHandle(), at.x, at.y, {file.getFullPathName().toStdString()},
        []
        {
            nelvo::test::runMessagesFor(5);
            HandleKeptBackEvents();
        },
        nelvo::test::kWaitMilliseconds);
}

void EditorHarness::HandleKeptBackEvents()
{
    HostGuiCall::dispatchKeptBackEvents();
}

void EditorHarness::Close()
{
    if (editor == nullptr)
        return;
    window.reset();
    delete editor;
    editor = nullptr;
    nelvo::test::runPostedMessages();
}

bool EditorHarness::AutomaticLayoutApplied() const
{
    if (editor == nullptr || editor->IsAutoLayoutPending() || editor->GetWrappedEditor() == nullptr)
        return false;
    const auto bar = editor->GetPilot().getBounds();
    return !bar.isEmpty() && !bar.intersects(editor->GetWrappedEditor()->getBounds());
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
