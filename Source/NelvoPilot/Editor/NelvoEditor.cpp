/*
 * Builds the editor around the wrapped plug-in's editor and the control bar (pilot). The
 * constructor picks the wrapped editor: JUCE's generic one when the plug-in has none, else the
 * plug-in's own. It sizes that editor from the VST2 editor rectangle and places it and the bar
 * through the layout file and SEditorPlacement. Without a layout file the automatic layout stays
 * pending until the editor shows on screen. Then timed attempts take the colours from a picture of
 * the wrapped editor, and a 10 ms timer follows the wrapped editor's size. Program changes from
 * the wrapped plug-in or the host are written onto the bar's preset button and display.
 */
#include "VstInterface.h"

#include "NelvoEditor.h"

#include "CGuiLayout.h"
#include "ComponentOrNativeChildSnapshot.h"
#include "FilesUsed.h"
#include "ImportBanksAndPresetsComponent.h"
#include "NelvoProcessor.h"
#include "SEditorPlacement.h"
#include "SPluginInfo.h"

namespace
{
// Used when there is no wrapped editor, or when the wrapped effect reports no usable rectangle.
constexpr int kNoEditorWidth = 712;
constexpr int kNoEditorHeight = 400;

// Hands the bar the processor's shown log entries and error blink state, so they stay in the
// processor rather than in this editor.
NelvoPilot::SAttentionStore attentionStoreOf(NelvoProcessor& p)
{
    return {p.shownLogEntries, p.errorBlinkState};
}

juce::String startUpErrorText()
{
    // With no gFilesUsed the text is empty, which counts as "no start-up error".
    return gFilesUsed != nullptr ? gFilesUsed->GetErrorText() : juce::String();
}
} // namespace

juce::AudioProcessorEditor* NelvoEditor::Create(NelvoProcessor& processor, bool wrappedHasNoEditor)
{
    return new NelvoEditor(processor, wrappedHasNoEditor);
}

NelvoEditor::NelvoEditor(NelvoProcessor& p, bool noEditor)
    : juce::AudioProcessorEditor(p),
      Nelvo::AppearsOnScreenDetector(static_cast<juce::Component&>(*this)),
      takeSnapshot(createSnapshotOfComponentOrNativeChild),
      nelvoProcessor(p),
      wrappedHasNoEditor(noEditor),
      pilot(this, p.instanceId, p.wrappedPlugin, &p.wrappedDescription, &p.wrappedInfo, p.buildInfo.get(),
            gFilesUsed.get(), p.settings.get(), p.presetFilter.get(), p.logData.get(), &p.options,
            attentionStoreOf(p)),
      startUpError(startUpErrorText())
{
    setName("NelvoEditor");

    auto* wrapped = p.wrappedPlugin.get();
    // A start-up error keeps wrappedEditor null, so the editor only paints the error text at the
    // default size.
    if (wrapped != nullptr && startUpError.isEmpty())
    {
        if (noEditor)
        {
            // The generic editor is made here and shown at once; its own size is used below.
            wrappedEditor = std::make_unique<juce::GenericAudioProcessorEditor>(*wrapped);
            wrappedEditor->setVisible(true);
        }
        else
        {
            // The active editor of the wrapped instance: JUCE hands the wrapped plug-in's resize
            // requests to that one only.
            wrappedEditor.reset(wrapped->createEditorIfNeeded());
        }
    }

    // Example: a rectangle of left 0, right 800, top 0, bottom 500 gives 800 x 500; an empty or
    // inverted rectangle leaves 712 x 400.
    int w = kNoEditorWidth, h = kNoEditorHeight;
    if (wrappedEditor != nullptr && noEditor)
    {
        w = wrappedEditor->getWidth();
        h = wrappedEditor->getHeight();
    }
    else if (wrappedEditor != nullptr && p.wrappedEffect != nullptr)
    {
        Vst2::ERect* rect = nullptr;
        // The dispatcher writes a pointer to its rectangle into rect; it stays null if the effect
        // gives none.
        p.wrappedEffect->dispatcher(p.wrappedEffect, Vst2::effEditGetRect, 0, 0, &rect, 0.0f);
        if (rect != nullptr && rect->left < rect->right && rect->top < rect->bottom)
        {
            w = rect->right - rect->left;
            h = rect->bottom - rect->top;
        }
    }

    // Only with a wrapped editor is the layout file read and the bar placed around it.
    if (wrappedEditor != nullptr)
        layoutPilotAndWrappedEditor(w, h);
    else
        setSize(kNoEditorWidth, kNoEditorHeight);

    // This runs in every case, error included, so the bar is always added and built.
    finishConstruction();
}

NelvoEditor::~NelvoEditor()
{
    // The timer goes first, so no followWrappedEditor call runs while members are being torn down.
    stopTimer();
    // Undoes the SetEditorTarget(this) of finishConstruction, which is made under the same two
    // conditions.
    if (wrappedEditor != nullptr && nelvoProcessor.wrappedPlugin != nullptr)
        nelvoProcessor.SetEditorTarget(nullptr);
    // The bar's pointer is cleared before the editor it points to is destroyed.
    pilot.wrappedEditor = nullptr;
    // The wrapped editor goes before the bar.
    wrappedEditor.reset();
}

void NelvoEditor::layoutPilotAndWrappedEditor(int w, int h)
{
    auto& layout = pilot.GetLayout();
    bool versionDiffers = false;
    juce::String parseError;
    const bool read = layout.ReadFile(versionDiffers, parseError);

    // The stored layout is kept only when it was read, is not empty, and matches the wrapped
    // editor's size exactly.
    if (read && layout.editorWidth >= 1 && layout.editorHeight >= 1 && layout.editorWidth == w
        && layout.editorHeight == h)
    {
        // The same size under another file version: the file is rewritten with the same content.
        if (versionDiffers)
            layout.WriteFile(true);
    }
    else
    {
        // A zero or negative size is never stored; the layout keeps its previous size.
        if (w >= 1 && h >= 1)
        {
            layout.editorWidth = w;
            layout.editorHeight = h;
            layout.styles.at(PILOT).bounds.setWidth(w);
            // Without a file the bar's automatic layout, which depends on the size only, is made
            // now: the host asks for the editor's size before it shows, and that size must
            // already hold the bar. The colours follow once the wrapped editor has painted.
            if (!read)
                fitControlsToWidth();
        }
        // Only a file that was read is rewritten here; without one, writing waits until the
        // colours are known.
        if (read)
            layout.WriteFile(true);
    }

    pilotBounds = layout.styles.at(PILOT).bounds;
    const auto placement = SEditorPlacement::Compute(pilotBounds, pilot.getBounds(), w, h);
    setSize(placement.editorWidth, placement.editorHeight);
    addAndMakeVisible(*wrappedEditor);
    // The wrapped editor keeps its own size and is only moved, e.g. below a bar of height 30
    // placed above it.
    wrappedEditor->setBounds(placement.wrappedPosition.x, placement.wrappedPosition.y, w, h);

    if (!read)
    {
        // Writing stays off and the flag stays set until computeAutomaticColours finishes, so no
        // half-made layout reaches the file.
        layout.writeEnabled = false;
        autoLayoutPending = true;
    }
}

void NelvoEditor::finishConstruction()
{
    auto* wrapped = nelvoProcessor.wrappedPlugin.get();
    // The bar receives a null pointer when there is no wrapped editor.
    pilot.wrappedEditor = wrappedEditor.get();

    const auto& info = GetPluginInfo();
    auto& own = pilot.ownDescription;
    own.name = info.productName;
    own.descriptiveName = info.description;
    own.pluginFormatName = "VST";
    own.category = "Wrapper";
    own.manufacturerName = info.companyName;
    own.version = nelvoProcessor.buildInfo != nullptr ? nelvoProcessor.buildInfo->versionTexts.version
                                                      : juce::String();
    own.uniqueId = own.deprecatedUid = 0x4E6C566B; // 'NlVk'
    own.isInstrument = false;

    // Without a wrapped plug-in the bar is built but disabled.
    if (wrapped == nullptr)
        pilot.setEnabled(false);

    pilot.setName("Pilot");
    // Added hidden and shown only after it is built and its files are read.
    addChildComponent(pilot);
    pilot.BuildGUI();

    if (wrapped != nullptr)
    {
        auto& listeners = nelvoProcessor.options.listeners;
        // The check keeps the bar from being listed twice when another editor of the same
        // processor added it.
        if (!listeners.contains(&pilot))
            listeners.add(&pilot);
        pilot.ReadCompatibilityMap();
        pilot.InitPresetsFile();
    }

    pilot.setVisible(true);

    // Only an editor with both a wrapped editor and a plug-in becomes the processor's editor
    // target; the destructor clears it under the same test.
    if (wrappedEditor != nullptr && wrapped != nullptr)
        nelvoProcessor.SetEditorTarget(this);
}

void NelvoEditor::paint(juce::Graphics& g)
{
    if (startUpError.isEmpty())
    {
        // Fully transparent, so only the children show.
        g.fillAll(juce::Colour(0x00FFFFFFu));
        return;
    }
    // An opaque white background with the error centred in black on one line.
    g.fillAll(juce::Colour(0xFFFFFFFFu));
    g.setColour(juce::Colours::black);
    g.setFont(15.0f);
    g.drawFittedText(startUpError, getLocalBounds(), juce::Justification::centred, 1, 0.0f);
}

void NelvoEditor::appearedOnScreen()
{
    // The forced call lays out the bar and, while the automatic layout is pending, makes the first
    // colour attempt.
    if (wrappedEditor != nullptr)
        followWrappedEditor(true);
    // While pending, the colour attempts start the timer themselves, and the 10 ms poll starts
    // once they end.
    if (!autoLayoutPending)
        startTimer(10);
}

void NelvoEditor::timerCallback()
{
    // The same timer serves both the retry delays of the colour attempts and the 10 ms size poll.
    followWrappedEditor(false);
}

void NelvoEditor::followWrappedEditor(bool force)
{
    if (wrappedEditor == nullptr)
        return;
    auto& layout = pilot.GetLayout();
    const int w = wrappedEditor->getWidth(), h = wrappedEditor->getHeight();

    bool sizeChanged = false, boundsTaken = false;
    // A size change is noted even when the new size is not positive, though such a size is not
    // stored.
    if (layout.editorWidth != w || layout.editorHeight != h)
    {
        if (w >= 1 && h >= 1)
        {
            layout.editorWidth = w;
            layout.editorHeight = h;
            layout.styles.at(PILOT).bounds.setWidth(w);
        }
        sizeChanged = true;
    }
    // A bar height of 0 means no bounds were taken yet; taking them also asks the wrapped editor
    // to move.
    if (pilotBounds.getHeight() == 0)
    {
        pilotBounds = layout.styles.at(PILOT).bounds;
        boundsTaken = true;
    }

    bool layOut = true;
    // Nothing changed: an unforced call returns unless a colour attempt is due, and a pending
    // attempt lays out only when forced.
    if (!sizeChanged && !boundsTaken)
    {
        if (!force && !autoLayoutPending)
            return;
        layOut = force;
    }
    else if (!force && autoLayoutPending)
    {
        layOut = false;
    }

    if (layOut)
        placeBarAndWrappedEditor(boundsTaken);

    // Each timer tick while pending is one colour attempt, paced by the retry delay it set.
    if (autoLayoutPending)
        computeAutomaticColours();
}

void NelvoEditor::placeBarAndWrappedEditor(bool moveWrappedEditor)
{
    const int w = wrappedEditor->getWidth(), h = wrappedEditor->getHeight();
    const auto placement = SEditorPlacement::Compute(pilotBounds, pilot.getBounds(), w, h);
    pilot.setBounds(placement.barBounds);
    setSize(placement.editorWidth, placement.editorHeight);
    if (moveWrappedEditor)
        wrappedEditor->setBounds(placement.wrappedPosition.x, placement.wrappedPosition.y, w, h);
}

void NelvoEditor::fitControlsToWidth()
{
    // The first argument is true when the wrapped plug-in is not an instrument.
    pilot.GetLayout().FitControlsToWidth(!nelvoProcessor.wrappedDescription.isInstrument, wrappedHasNoEditor);
}

void NelvoEditor::computeAutomaticColours()
{
    // With no snapshot function an invalid image is passed, which counts as a failed attempt.
    const auto attempt = colourAttempts.Attempt(takeSnapshot ? takeSnapshot(*wrappedEditor) : juce::Image());
    if (attempt.outcome == CAutoColourAttempts::Outcome::Retry)
    {
        // Restarting the timer replaces its interval; the flag stays set, so the next tick tries
        // again.
        startTimer(attempt.retryDelay);
        return;
    }

    auto& layout = pilot.GetLayout();
    // GiveUp skips the colours but still finishes the layout below.
    if (attempt.outcome == CAutoColourAttempts::Outcome::Found)
    {
        const auto text = attempt.colour.contrasting(1.0f);
        for (auto& [type, style] : layout.styles)
        {
            style.backgroundColour = attempt.colour;
            // Every style gets the background; the GENERAL_INFO style keeps its text colour.
            if (type != GENERAL_INFO)
                style.textColour = text;
        }
    }
    if (layout.editorWidth >= 1 && layout.editorHeight >= 1)
        fitControlsToWidth();

    // The flag is cleared before ApplyGUILayout, so calls made from there already see the layout
    // as done.
    autoLayoutPending = false;
    pilot.ApplyGUILayout();
    // The wrapped editor may have changed its size since the construction: the bar's room
    // follows the layout made for the present size.
    const auto fitted = layout.styles.at(PILOT).bounds;
    // Example: fitting for a narrower wrapped editor gives a bar of another height, so the editor
    // is resized and the wrapped editor moved.
    if (fitted.getHeight() > 0 && fitted != pilotBounds)
    {
        pilotBounds = fitted;
        placeBarAndWrappedEditor(true);
    }
    // The filter caption shows only on a caption control of some width: written again now that
    // the controls have their places.
    pilot.UpdateFilterText();
    layout.writeEnabled = true;
    layout.WriteFile(true);
    // The colour attempts are over, and the 10 ms poll of the wrapped editor's size takes over.
    startTimer(10);
}

//==============================================================================
// Changes of the wrapped plug-in.

void NelvoEditor::wrappedPluginChanged(const ChangeDetails& details)
{
    handleProcessorChanges(details);
}

void NelvoEditor::rereadWrappedValues()
{
    // New values in the wrapped plug-in: its generic editor rereads them. The host made the change
    // and hears nothing of it, as from the plug-in alone.
    if (auto* wrapped = nelvoProcessor.wrappedPlugin.get())
    {
        // The guard lives to the end of the block, so it covers the whole AnnounceLoad call.
        const PluginReportRouter::ShellReportsSilenced shellReportsSilenced;
        NelvoProcessor::AnnounceLoad(*wrapped);
    }
}

void NelvoEditor::hostProgramChanged(int program)
{
    rereadWrappedValues();

    // A negative program still rereads the values but changes no selection.
    if (program < 0 || nelvoProcessor.presetFilter == nullptr)
        return;

    // The database row is cleared because the selection now points into the internal programs.
    nelvoProcessor.presetFilter->currentDatabaseRow.reset();
    nelvoProcessor.presetFilter->currentInternalRow = (CPresetFilter::Row)program;
    pilot.PostProgramChange(program);
}

void NelvoEditor::hostStateRestored()
{
    rereadWrappedValues();

    // The program names and the current program came with the state.
    pilot.FillInternalPresets(true);
}

void NelvoEditor::handleProcessorChanges(const ChangeDetails& details)
{
    // Nothing is shown while an import job runs.
    if (pilot.importComponent != nullptr && pilot.importComponent->isJobThreadRunning())
        return;
    auto* wrapped = nelvoProcessor.wrappedPlugin.get();
    if ((!details.programChanged && !details.parameterInfoChanged) || wrapped == nullptr)
        return;

    const auto& internalPresets = pilot.internalPresets;
    // Falls back to the bar's own wrapped plug-in when the processor's one reports no current
    // program.
    auto currentProgram = [&]
    {
        int cur = wrapped->getCurrentProgram();
        if (cur < 0 && pilot.wrappedPlugin != nullptr)
            cur = pilot.wrappedPlugin->getCurrentProgram();
        return cur;
    };

    bool programDone = false;
    if (details.programChanged)
    {
        int cur = wrapped->getCurrentProgram();
        // Reads the number from the button text, e.g. "F 12:" becomes "12" and gives 12; any other
        // text gives 0, which skips the comparison.
        const auto shownText = pilot.presetInfoButton.getButtonText().removeCharacters("F :");
        const int shown = shownText.containsOnly("0123456789") && shownText.isNotEmpty() ? shownText.getIntValue() : 0;
        // The button shows the program one-based: shown 12 with cur 4 is a change, and the button
        // becomes "F 5:" in mode 0, else "5:".
        if (shown >= 1 && shown - 1 != cur)
        {
            programDone = true;
            if (cur < 0)
                cur = currentProgram();
            if (cur >= 0)
            {
                auto& filter = *nelvoProcessor.presetFilter;
                filter.currentInternalRow = static_cast<CPresetFilter::Row>(cur);
                filter.currentDatabaseRow.reset();
                const juce::String text = (filter.mode == 0 ? "F " : "") + juce::String(cur + 1) + ":";
                if (pilot.presetInfoButton.getButtonText() != text)
                {
                    pilot.presetInfoButton.setButtonText(text);
                    pilot.presetInfoButton.repaint();
                }
                // The name is set only when the program lies within the cached internal presets.
                if (static_cast<std::size_t>(cur) < internalPresets.size())
                {
                    const auto name = juce::String::fromUTF8(internalPresets[(std::size_t)cur].Name.c_str());
                    if (pilot.presetDisplay.getText() != name)
                        pilot.presetDisplay.setText(name, juce::dontSendNotification);
                }
            }
        }
    }
    // A change already shown ends here; otherwise the current program's name is refreshed, e.g.
    // after a rename.
    if (programDone || wrapped->getNumPrograms() < 1)
        return;

    const int cur = currentProgram();
    if (cur < 0)
        return;
    const auto name = wrapped->getProgramName(cur);
    // The cached preset name follows the plug-in's name for the program, so later lists show the
    // new one.
    if (static_cast<std::size_t>(cur) < internalPresets.size()
        && juce::String::fromUTF8(internalPresets[(std::size_t)cur].Name.c_str()) != name)
        pilot.internalPresets[(std::size_t)cur].Name = name.toStdString();
    if (pilot.presetDisplay.getText() != name)
        pilot.presetDisplay.setText(name, juce::dontSendNotification);
}
