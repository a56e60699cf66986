// The shell's container for the processor's editor inside the host's window. While one exists,
// JUCE's messages are dispatched by the host's GUI thread through effEditIdle.
#pragma once

#include "JuceVSTWrapper.h"
#include "HostEventLoop.h"

class JuceVSTWrapper::EditorCompWrapper : public juce::Component
{
public:
    EditorCompWrapper(JuceVSTWrapper&, juce::AudioProcessorEditor&, float initialScale);
    ~EditorCompWrapper() override;

    void paint(juce::Graphics&) override;
    void resized() override;
    void parentSizeChanged() override;
    void childBoundsChanged(juce::Component*) override;

    void getEditorBounds(Vst2::ERect&);
    void attachToHost(void* hostWindow);
    void detachHostWindow();
    bool isAttachedToHost() const noexcept { return hostWindow != nullptr; }
    void setContentScaleFactor(float scale);
    juce::AudioProcessorEditor* getEditorComp() const noexcept;

private:
    juce::Rectangle<int> getSizeToContainChild();
    void resizeHostWindow(juce::Rectangle<int> bounds);
    void updateWindowSize();
    static Vst2::ERect convertToHostBounds(const Vst2::ERect&);

    HostEventLoop hostEventLoop;
    JuceVSTWrapper& wrapper;
    bool resizingChild = false, resizingParent = false;
    juce::Rectangle<int> lastBounds;
    void* hostWindow = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EditorCompWrapper)
};
