#pragma once

#include "CBuildInfo.h"
#include "CDbPreset.h"
#include "DialogEx.h"
#include "ICellTableExDragAndDropTargetListener.h"
#include "ICellTableExListener.h"
#include "IFilesDroppedListener.h"
#include "IPresetPickerBar.h"
#include "TabbedComponentEx.h"
#include "SAboutInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class PickerActions;
class PresetPickerActionsHost;
class CellTable;
class CPresetFilter;
class PresetsChooser;
class TagGroupsChooser;
class TagsChooser;
class RatingsChooser;
class AuthorsChooser;
class BanksChooser;

namespace Nelvo
{
class CLogComponent;
class CPresetPickerGUI;
class CInfoComponent;
class CTagGroupsComponent;
class CTagsComponent;
class CFilterTagsPanel;
class CFilterBanksAuthorsPanel;
class CFilterConcertina;
class TabbedComponentEx;
} // namespace Nelvo

// The preset picker window of one control bar: the filters (tag groups and tags, ratings, a
// simple search, authors or banks) on the left, the presets list with its title and the log view
// in the middle, the info panel on the right. In the internal bank view the list shows the
// wrapped plug-in's own programs and only the middle shows. The bar creates the window on first
// use, keeps it hidden between openings and deletes it with itself; everything the user chose
// lives in the processor's filter state. Message thread only.
//
// The context menus, edit and colour dialogs, preset actions and drag and drop are filled in by
// PresetPickerActions (the functions marked "actions" below).
class PresetPicker : public Qyb_JuceEx::DialogEx,
                     public juce::DragAndDropContainer,
                     public juce::ComponentListener,
                     public juce::ChangeListener,
                     public ICellTableExListener,
                     public ICellTableExDragAndDropTargetListener,
                     public Nelvo::IFilesDroppedListener,
                     public Nelvo::ITabbedComponentExListener,
                     public juce::TextEditor::Listener
{
public:
    // Enables the choosers again when it goes out of scope (menus and dialogs disable them).
    class ScopedChoosersEnabler
    {
    public:
        explicit ScopedChoosersEnabler(PresetPicker* p) : picker(p) {}
        ~ScopedChoosersEnabler();
        ScopedChoosersEnabler(const ScopedChoosersEnabler&) = delete;
        ScopedChoosersEnabler& operator=(const ScopedChoosersEnabler&) = delete;

    private:
        juce::Component::SafePointer<PresetPicker> picker;
    };

    // Sizes of the frame: panel widths and heights without their 1-pixel borders.
    static constexpr int mainPanelWidth = 640 + 2;
    static constexpr int sidePanelWidth = 210 + 2;
    static constexpr int lineHeight = 22;
    // The limit of a stored filter height (larger values come from a damaged settings file).
    static constexpr int maxStoredHeight = 4000;

    PresetPicker(IPresetPickerBar* bar, const SAboutInfo& info, juce::Component* wrappedEditor);
    ~PresetPicker() override;

    // Restores layout and selections and shows the window with the presets list centred on
    // anchor (the plug-in editor's centre on the screen), moved as little as it takes to lie
    // wholly on that screen (it has no title bar to drag it back by); moves the pointer onto the current
    // preset (fromPresetLabel) or the current filter item; showLogWindow switches the log on.
    void open(juce::Point<int> anchor, bool fromPresetLabel, bool showLogWindow);
    // The five filter heights into the local settings.
    void saveLayout();
    void restoreLayout();
    // The state's selections into the lists.
    void restoreSelections();
    // Runs the bar's preset query and shows its result; with notifyPilot the bar updates its
    // filter display.
    void updatePresetsChooser(bool notifyPilot, bool refreshColourBars);
    // Counts the presets per rating into the bar's ratings.
    void updateRatingsChooser(bool repaint);
    void setChoosersEnabled(bool enabled);
    void updatePresetsCountText();
    // Shows the presets now selected in the list in the properties panel (the stored values:
    // after an action changed them, or the selection was set without telling the panel).
    void updatePropertiesPanel();
    void updateSearchEditorColours();
    // Switches between the two views; the presets list keeps its place on the screen as long as
    // the window stays whole on it.
    void toggleInternalBankView();

    // ---- What the bar sets when options change ----------------------------------------------
    void setTooltipDelay(int milliseconds);
    // Maintenance mode: a click outside keeps the window open; frame and title colours.
    void setMaintenanceMode(bool on, juce::Colour colour);
    void setDisplayCounts(bool shown);
    void setDisplayColors(bool tags, bool authors, bool banks, bool presets);
    void setLogViewVisible(bool visible);

    bool isInternalBankView() const;
    bool areChoosersEnabled() const;

    // ---- juce::Component, listeners --------------------------------------------------------
    bool keyPressed(const juce::KeyPress& key) override;
    void setVisible(bool shouldBeVisible) override;
    void buttonClicked(juce::Button* button) override;
    void componentVisibilityChanged(juce::Component& component) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override; // actions
    void cellTableExSelectionChanged(CellTableExBase* table, std::optional<int> lastCellSelected,
                                     CellTableModel::SelectionCause cause) override;
    void cellTableExPopup(CellTableExBase* table, int cell, const juce::MouseEvent& event) override; // actions
    void cellTableExCellClicked(CellTableExBase* table, int cell, const juce::MouseEvent& event) override;
    void cellTableExCellDoubleClicked(CellTableExBase*, int, const juce::MouseEvent&) override {}
    void cellTableExDeleteKeyPressed(CellTableExBase*, std::optional<int>) override {}
    void cellTableExReturnKeyPressed(CellTableExBase*, std::optional<int>) override {}
    // actions: drags onto the tables
    void cellTableExIsInterestedInDragSource(CellTableExBase* table, int cell,
                                             const juce::DragAndDropTarget::SourceDetails& details,
                                             bool& isInterested) override;
    void cellTableExItemDropped(CellTableExBase* table, int cell,
                                const juce::DragAndDropTarget::SourceDetails& details) override;
    void cellTableExItemDragEnter(CellTableExBase*, const juce::DragAndDropTarget::SourceDetails&) override {}
    void cellTableExItemDragExit(CellTableExBase* table,
                                 const juce::DragAndDropTarget::SourceDetails& details) override;
    void cellTableExPaintDropTarget(CellTableExBase* table, juce::Graphics& g, const SDropTargetPaintInfo& info,
                                    bool& painted) override;
    // actions: files dropped on the window (ignored while the choosers are disabled)
    void filesDropped(Nelvo::IFilesDroppedBroadcasterComponent* source, const juce::StringArray& files, int x,
                      int y) override;
    // actions: a drag ended, wherever it ended
    void dragOperationEnded(const juce::DragAndDropTarget::SourceDetails& details) override;
    void tabChanged(Nelvo::TabbedComponentEx* tabs, int newIndex) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;

    // ---- Filter selections into the state (true when the state's value set changed) ---------
    bool getSelectedTagIDs();
    bool getSelectedRatings();
    bool getSelectedAuthorIDs();
    bool getSelectedBankIDs();

    // ---- Results of the picker's own dialogs and questions ----------------------------------
    // The result callback of the window and of every dialog the picker shows: hands over to
    // handleDialogResult while the owner is still a picker.
    static void dialogResultCallback(std::uint8_t result, juce::Component* owner,
                                     juce::WeakReference<Qyb_JuceEx::DialogEx>& dialog);
    // The "Delete presets?" answer; picker may be null when the window is gone.
    static void deletePresetsAnswerCallback(int result, PresetPicker* picker);
    void handleDialogResult(std::uint8_t result, juce::WeakReference<Qyb_JuceEx::DialogEx>& dialog); // actions
    void deleteSelectedPresets(bool onlyForget);                                                         // actions

    // ---- Members ---------------------------------------------------------------------------
    // Hides the window once the button that chose a preset is let go (a click on the presets
    // list; see cellTableExCellClicked).
    class CloseOnRelease : public juce::MouseListener
    {
    public:
        explicit CloseOnRelease(juce::Component& window) : window(window) {}
        void mouseUp(const juce::MouseEvent& event) override;
        bool pending = false;

    private:
        juce::Component& window;
    };

    juce::Point<int> savedMousePosition{0, 0};
    CloseOnRelease closeOnRelease{*this};
    std::set<std::int64_t> presetsToDelete;
    IPresetPickerBar* pilot;
    CPresetFilter* presetFilter;
    Nelvo::CLogComponent* logComponent;
    std::unique_ptr<Nelvo::CPresetPickerGUI> gui;
    std::unique_ptr<Nelvo::CInfoComponent> infoComponent;
    std::unique_ptr<PresetsChooser> presetsChooser;
    std::unique_ptr<TagGroupsChooser> tagGroupsChooser;
    std::unique_ptr<Nelvo::CTagGroupsComponent> tagGroupsComponent;
    std::unique_ptr<TagsChooser> tagsChooser;
    std::unique_ptr<Nelvo::CTagsComponent> tagsComponent;
    std::unique_ptr<Nelvo::CFilterTagsPanel> filterTagsPanel;
    std::unique_ptr<RatingsChooser> ratingsChooser;
    std::unique_ptr<juce::TextEditor> searchEditor;
    std::unique_ptr<AuthorsChooser> authorsChooser;
    std::unique_ptr<BanksChooser> banksChooser;
    std::unique_ptr<Nelvo::TabbedComponentEx> authorsBanksTabs;
    std::unique_ptr<Nelvo::CFilterBanksAuthorsPanel> banksAuthorsPanel;
    std::unique_ptr<Nelvo::CFilterConcertina> filterConcertina;
    juce::TooltipWindow tooltipWindow;
    bool authorsShownForDrag = false;
    // actions: the menus, dialogs and drops, with the window as their host (declared last, so
    // they go before the lists they use).
    std::unique_ptr<PresetPickerActionsHost> pickerActionsHost;
    std::unique_ptr<PickerActions> pickerActions;

private:
    void createActions(); // actions
    void deleteActions(); // actions: closes their dialogs and questions as Cancel
    // Takes the list's selection into the state and the properties panel; the user's own
    // selection of one preset also loads it.
    void presetsSelectionChanged(CellTableModel::SelectionCause cause);
    // Loads the preset (in the internal bank view: the program) of row unless it is the current
    // one, and marks it current when that works.
    void loadPresetOfRow(std::uint64_t row);
    void tagGroupsSelectionChanged();
    // Set while the tag-group handler refills the tags: their reselection is its own business.
    bool refillingTags = false;
    // The current row of the view (currentInternalRow in the internal bank view).
    std::optional<std::uint64_t>& currentRowOfView();
    std::vector<Nelvo::CDbPreset>* rowsOfView();
    void moveMouseToCell(CellTable& table, int cell);
    // The bounds moved to lie on the screen that holds most of them (wholly, when they fit).
    static juce::Rectangle<int> wholeOnScreen(juce::Rectangle<int> bounds);

    SAboutInfo info;
    juce::Component* const wrappedEditor;

    JUCE_DECLARE_NON_COPYABLE(PresetPicker)
};
