/*
 * Carries out the editor set-up steps that the header declares, each one returning false after
 * recording its reason through fail(). setUp() and setUpWindow() run load, start, askSize and
 * showWindow in that order, and setUp() then adds open; `&&` stops at the first step that fails.
 * Later steps read what earlier ones left in host, told and window, so a step that finds its input
 * missing fails instead of going on.
 */
#include "RawHostEditor.h"

#include <FixturePaths.h>

#include <string>
#include <utility>

namespace nelvo::test
{

bool RawHostEditor::hasDisplay()
{
    // A 1x1 host window is made and thrown away only to learn whether a display can be reached.
    return HostWindow(1, 1).valid();
}

std::string RawHostEditor::defaultPlugin()
{
    return nelvo::fixture_paths::fixture_effect_params;
}

bool RawHostEditor::fail(std::string reason)
{
    failure_ = std::move(reason);
    // Always false, so that a step can end with `return fail(...)`.
    return false;
}

bool RawHostEditor::setUpWindow()
{
    if (!load())
        return false;
    // start() gives no answer, so this step cannot fail here.
    host->start();
    return askSize() && showWindow();
}

bool RawHostEditor::setUp()
{
    return setUpWindow() && open();
}

bool RawHostEditor::load(const std::string& plugin, const std::string& stem)
{
    wrapper_ = sandbox.wrap(plugin, stem);
    // A fresh RawHost replaces any earlier one, so its plug-in is closed before the new wrapper is
    // used.
    host = std::make_unique<RawHost>();
    std::string error;
    if (!host->load(wrapper_, &error))
        return fail("the host did not load " + wrapper_ + ": " + error);
    return true;
}

bool RawHostEditor::askSize()
{
    if (host == nullptr)
        return fail("no plug-in is loaded");
    told = askEditorSize(*host);
    // A zero or negative width or height counts as no size.
    if (told.width <= 0 || told.height <= 0)
        return fail("effEditGetRect told no size");
    return true;
}

bool RawHostEditor::showWindow(EditorSize size)
{
    window = std::make_unique<HostWindow>(size.width, size.height);
    if (!window->valid())
        return fail("no host window: no X display");
    return true;
}

bool RawHostEditor::showWindow()
{
    return showWindow(told);
}

bool RawHostEditor::open()
{
    if (host == nullptr || window == nullptr)
        return fail("no plug-in or no host window to open the editor in");
    const auto answer = host->dispatch(effEditOpen, 0, 0, window->handle());
    if (answer != 1)
        return fail("effEditOpen answered " + std::to_string(answer));
    return true;
}

} // namespace nelvo::test
