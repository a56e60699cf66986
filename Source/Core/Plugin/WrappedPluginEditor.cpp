/*
 * Shows the wrapped plug-in's own editor as the only child, sized to it and following its size
 * changes; without one, a black panel shows either the start-up error text or a note that the
 * plug-in has no editor. Before the child is deleted, the wrapped instance is told it is going.
 */
#include "WrappedPluginEditor.h"

#include "NelvoProcessor.h"

#include "FilesUsed.h"

using namespace juce;

WrappedPluginEditor::WrappedPluginEditor(NelvoProcessor& p, bool wrappedHasNoEditor)
    : AudioProcessorEditor(p),
      nelvoProcessor(p)
{
    if (p.wrappedPlugin != nullptr && !wrappedHasNoEditor)
        wrappedEditor.reset(p.wrappedPlugin->createEditorIfNeeded());

    if (wrappedEditor != nullptr)
    {
        addAndMakeVisible(*wrappedEditor);
        // jmax keeps the size at least 1 by 1 when the wrapped editor reports zero.
        setSize(jmax(1, wrappedEditor->getWidth()), jmax(1, wrappedEditor->getHeight()));
        return;
    }

    // A start-up error takes precedence over the "no editor" note; with neither, the panel stays
    // blank.
    if (gFilesUsed != nullptr && gFilesUsed->HasError())
        message = gFilesUsed->GetErrorText().replace("\r\n", "\n");
    else if (p.wrappedPlugin != nullptr)
        message = p.wrappedDescription.descriptiveName + " has no editor of its own.";

    setSize(480, 160);
}

WrappedPluginEditor::~WrappedPluginEditor()
{
    // The wrapped instance is told before reset deletes the editor; this is skipped when the
    // processor no longer holds the plug-in.
    if (wrappedEditor != nullptr && nelvoProcessor.wrappedPlugin != nullptr)
        nelvoProcessor.wrappedPlugin->editorBeingDeleted(wrappedEditor.get());

    wrappedEditor.reset();
}

void WrappedPluginEditor::paint(Graphics& g)
{
    g.fillAll(Colours::black);

    if (message.isNotEmpty())
    {
        g.setColour(Colours::white);
        g.setFont(15.0f);
        g.drawFittedText(message, getLocalBounds().reduced(12), Justification::centred, 8);
    }
}

void WrappedPluginEditor::resized()
{
    if (wrappedEditor != nullptr)
        wrappedEditor->setTopLeftPosition(0, 0);
}

void WrappedPluginEditor::childBoundsChanged(Component* child)
{
    // Resizes this editor whenever the wrapped one changes size.
    if (child == wrappedEditor.get())
        setSize(jmax(1, child->getWidth()), jmax(1, child->getHeight()));
}
