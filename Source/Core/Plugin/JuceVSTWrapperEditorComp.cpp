// The X11 declarations of JUCE's windowing, for the calls on the editor's window below.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "JuceVSTWrapperEditorComp.h"

using namespace juce;

JuceVSTWrapper::EditorCompWrapper::EditorCompWrapper(JuceVSTWrapper& w, AudioProcessorEditor& editor,
                                                     float initialScale)
    : wrapper(w)
{
    editor.setOpaque(true);
    editor.setScaleFactor(initialScale);
    addAndMakeVisible(editor);

    const auto bounds = getSizeToContainChild();
    setSize(bounds.getWidth(), bounds.getHeight());
    setOpaque(true);
}

JuceVSTWrapper::EditorCompWrapper::~EditorCompWrapper()
{
    // The editor may have been moved to another parent that owns it by now.
    deleteAllChildren();
    // The window goes now, while this thread is still JUCE's message thread: the host event loop
    // below ends before Component's destructor runs, and JUCE's own message thread, started
    // again then, would paint the window while it is destroyed.
    removeFromDesktop();
}

void JuceVSTWrapper::EditorCompWrapper::paint(Graphics& g)
{
    g.fillAll(Colours::black);
}

AudioProcessorEditor* JuceVSTWrapper::EditorCompWrapper::getEditorComp() const noexcept
{
    return dynamic_cast<AudioProcessorEditor*>(getChildComponent(0));
}

void JuceVSTWrapper::EditorCompWrapper::getEditorBounds(Vst2::ERect& bounds)
{
    const auto b = getSizeToContainChild();
    bounds = convertToHostBounds({0, 0, (int16)b.getHeight(), (int16)b.getWidth()});
}

namespace
{
::Display* getXDisplay()
{
    return XWindowSystem::getInstance()->getDisplay();
}
} // namespace

void JuceVSTWrapper::EditorCompWrapper::attachToHost(void* nativeParent)
{
    // The window is made at the size the host was told (effEditGetRect).
    updateWindowSize();
    setVisible(false);
    // On X11 the peer's window is created as a child of the host's window.
    addToDesktop(0, nativeParent);
    hostWindow = nativeParent;

    if (auto* display = getXDisplay())
    {
        X11Symbols::getInstance()->xReparentWindow(display, (::Window)getWindowHandle(),
                                                   (::Window)nativeParent, 0, 0);
        // The host is likely to move or resize its window right after this call: the X server
        // must know of ours by then.
        X11Symbols::getInstance()->xFlush(display);
    }

    setVisible(true);
}

void JuceVSTWrapper::EditorCompWrapper::detachHostWindow()
{
    hostWindow = nullptr;
}

void JuceVSTWrapper::EditorCompWrapper::resized()
{
    if (auto* editor = getEditorComp())
    {
        if (!resizingParent)
        {
            // An editor of a fixed size keeps it whatever size the window was given (a resize by
            // the host, or a configure event of an older size arriving late): the host is asked
            // again for the editor's size. Only a resizable editor follows the window.
            if (!editor->isResizable())
            {
                lastBounds = getSizeToContainChild();
                if (getLocalBounds() != lastBounds)
                    updateWindowSize();
                return;
            }

            const auto newBounds = getLocalBounds();

            {
                const ScopedValueSetter<bool> childSetter(resizingChild, true);
                editor->setBounds(editor->getLocalArea(this, newBounds).withPosition(0, 0));
            }

            lastBounds = newBounds;
        }

        updateWindowSize();
    }
}

void JuceVSTWrapper::EditorCompWrapper::parentSizeChanged()
{
    updateWindowSize();
    repaint();
}

void JuceVSTWrapper::EditorCompWrapper::childBoundsChanged(Component*)
{
    if (resizingChild)
        return;

    const auto newBounds = getSizeToContainChild();

    if (newBounds != lastBounds)
    {
        updateWindowSize();
        lastBounds = newBounds;
    }
}

juce::Rectangle<int> JuceVSTWrapper::EditorCompWrapper::getSizeToContainChild()
{
    if (auto* editor = getEditorComp())
        return getLocalArea(editor, editor->getLocalBounds());

    return {};
}

void JuceVSTWrapper::EditorCompWrapper::resizeHostWindow(juce::Rectangle<int> bounds)
{
    const auto rect = convertToHostBounds({0, 0, (int16)bounds.getHeight(), (int16)bounds.getWidth()});
    const int newWidth = rect.right - rect.left;
    const int newHeight = rect.bottom - rect.top;

    const ScopedValueSetter<bool> parentSetter(resizingParent, true);

    if (auto host = wrapper.hostCallback)
        if (host(wrapper.getAEffect(), Vst2::audioMasterCanDo, 0, 0, const_cast<char*>("sizeWindow"), 0) == 1)
            host(wrapper.getAEffect(), Vst2::audioMasterSizeWindow, newWidth, newHeight, nullptr, 0);

    // Our own window takes the new size whether or not the host could size its own: an X server
    // resizes no child window with its parent, and a component left at the old size would put its
    // window back to that size at its next repaint.
    setSize(bounds.getWidth(), bounds.getHeight());

    // Our window inside the host's follows at once on the X server.
    if (auto* display = getXDisplay())
    {
        X11Symbols::getInstance()->xResizeWindow(display, (::Window)getWindowHandle(), (unsigned int)newWidth,
                                                 (unsigned int)newHeight);
        X11Symbols::getInstance()->xFlush(display);
    }
}

void JuceVSTWrapper::EditorCompWrapper::updateWindowSize()
{
    if (resizingParent || getEditorComp() == nullptr)
        return;

    // Not in a host window yet: the window made at opening takes this size.
    if (hostWindow == nullptr)
    {
        const ScopedValueSetter<bool> parentSetter(resizingParent, true);
        setSize(getSizeToContainChild().getWidth(), getSizeToContainChild().getHeight());
        return;
    }

    resizeHostWindow(getSizeToContainChild());

    const ScopedValueSetter<bool> parentSetter(resizingParent, true);

    if (auto* peer = getPeer())
        peer->updateBounds();
}

void JuceVSTWrapper::EditorCompWrapper::setContentScaleFactor(float scale)
{
    if (auto* editor = getEditorComp())
    {
        const auto previous = editor->getLocalArea(this, lastBounds);

        {
            const ScopedValueSetter<bool> childSetter(resizingChild, true);
            editor->setScaleFactor(scale);
            editor->setBounds(previous.withPosition(0, 0));
        }

        lastBounds = getSizeToContainChild();
        updateWindowSize();
    }
}

Vst2::ERect JuceVSTWrapper::EditorCompWrapper::convertToHostBounds(const Vst2::ERect& rect)
{
    const auto scale = Desktop::getInstance().getGlobalScaleFactor();

    if (approximatelyEqual(scale, 1.0f))
        return rect;

    return {(int16)roundToInt(rect.top * scale), (int16)roundToInt(rect.left * scale),
            (int16)roundToInt(rect.bottom * scale), (int16)roundToInt(rect.right * scale)};
}
