/*
 * Builds the picker dialog. It makes choosers for tag groups, tags, ratings, authors, banks and
 * presets over the bar's containers, wraps them in the filter concertina and the GUI panels, and
 * registers itself with each one. The bar's CPresetFilter holds the state the choosers show: the
 * view mode, the selected rows and the current row of each view. open() lays the panels out and
 * restores the choosers from that filter, then shows the window and moves the mouse to a
 * remembered cell. Toggling the view and refreshing the presets follow the same path. The
 * destructor removes every registration before it deletes the components.
 */
#include "PresetPicker.h"

#include "AuthorsChooser.h"
#include "BanksChooser.h"
#include "CDbAuthorContainer.h"
#include "CDbBankContainer.h"
#include "CDbTagContainer.h"
#include "CDbTagGroupContainer.h"
#include "CFilterBanksAuthorsPanel.h"
#include "CFilterConcertina.h"
#include "CFilterTagsPanel.h"
#include "CInfoComponent.h"
#include "CLogComponent.h"
#include "COptions.h"
#include "CPresetFilter.h"
#include "CPresetPickerGUI.h"
#include "CSettings.h"
#include "CTagGroupsComponent.h"
#include "CTagsComponent.h"
#include "LogFunctions.h"
#include "NelvoDb.h"
#include "NelvoLookAndFeel.h"
#include "PickerActions.h"
#include "PickerReadFailure.h"
#include "PresetPickerActionsHost.h"
#include "PresetsChooser.h"
#include "RatingsChooser.h"
#include "TabbedComponentEx.h"
#include "TagGroupsChooser.h"
#include "TagsChooser.h"

namespace
{
// bar: the editor's part that the picker belongs to.
Qyb_JuceEx::DialogEx::Options pickerOptions(juce::Component* bar)
{
    // The dialog is borderless, fixed in size and has no title bar. It neither owns nor deletes
    // its content, so the picker keeps the GUI across closings and shows it again. The constructor
    // may later change onFocusLost through setOnFocusLost.
    Qyb_JuceEx::DialogEx::Options options;
    options.title = "PresetPicker";
    options.hasCloseButton = false;
    options.resizable = false;
    options.draggable = false;
    options.deleteOnClose = false;
    options.ownsContent = false;
    options.onFocusLost = 0;
    options.showApplyButton = false;
    options.showOkButton = false;
    options.showCancelButton = false;
    options.contentMargin = 0;
    options.borderThickness = 0;
    options.minWidth = 0;
    options.minHeight = 0;
    options.maxWidth = 2000;
    options.maxHeight = 1000;
    options.grabKeyboardFocus = true;
    options.hasTitleBar = false;
    options.belongsTo = bar;
    return options;
}

juce::SparseSet<int> cellsOf(const CPresetFilter::Rows& rows)
{
    // Each row becomes a one-cell range. Rows that do not fit in an int are dropped. Example: rows
    // {3, 4, 9} select cells 3, 4 and 9.
    juce::SparseSet<int> cells;
    for (const auto row : rows)
        if (row < static_cast<CPresetFilter::Row>(std::numeric_limits<int>::max()))
            cells.addRange({static_cast<int>(row), static_cast<int>(row) + 1});
    return cells;
}

template <typename Chooser>
void refreshTable(Chooser& chooser)
{
    // The hover is cleared first because, after new content arrives, the cell under the mouse may
    // hold another record; updateContent then reads the row count again.
    chooser.clearHoveredCell();
    chooser.getTable().updateContent();
    chooser.getTable().repaint();
}
} // namespace

PresetPicker::ScopedChoosersEnabler::~ScopedChoosersEnabler()
{
    // Re-enables all six choosers when the scope ends, unless no picker was given.
    if (picker != nullptr)
        picker->setChoosersEnabled(true);
}

PresetPicker::PresetPicker(IPresetPickerBar* bar, const SAboutInfo& details, juce::Component* editor)
    : Qyb_JuceEx::DialogEx(pickerOptions(dynamic_cast<juce::Component*>(bar))),
      pilot(bar),
      presetFilter(&bar->GetPresetFilter()),
      logComponent(bar->GetLogComponent()),
      tooltipWindow(this, bar->GetTooltipDelay(bar->GetOptions().infoTips)),
      info(details),
      wrappedEditor(editor)
{
    auto& filter = *presetFilter;
    auto& options = pilot->GetOptions();
    infoComponent = std::make_unique<Nelvo::CInfoComponent>(*pilot, info, wrappedEditor);
    authorsBanksTabs = std::make_unique<Nelvo::TabbedComponentEx>(juce::TabbedButtonBar::TabsAtTop);

    // Runs before the ratings chooser exists, so the preset counts are already in the bar's
    // ratings when the chooser is made below. Nothing is repainted at this point.
    updateRatingsChooser(false);

    tagGroupsChooser =
        std::make_unique<TagGroupsChooser>(&pilot->GetTagGroups().Rows, filter.selectedTagGroupRows);
    tagsChooser = std::make_unique<TagsChooser>(&pilot->GetTags().Rows, filter.selectedTagRows);
    tagsChooser->tagGroups = &pilot->GetTagGroups().Rows;
    ratingsChooser = std::make_unique<RatingsChooser>(&pilot->GetRatings(), filter.selectedRatingRows);
    ratingsChooser->ratingImages = &pilot->GetRatingImages();
    searchEditor = std::make_unique<juce::TextEditor>("Simple search");
    authorsChooser = std::make_unique<AuthorsChooser>(&pilot->GetAuthors().Rows, filter.selectedAuthorRows);
    banksChooser = std::make_unique<BanksChooser>(&pilot->GetBanks().Rows, filter.selectedBankRows);
    const bool internal = filter.mode != 0;
    // The presets chooser starts on the list of the current view: the internal presets and
    // currentInternalRow when the mode is non-zero, otherwise the database presets and
    // currentDatabaseRow.
    presetsChooser = std::make_unique<PresetsChooser>(
        pilot->GetInstance(), "PresetsChooser",
        internal ? &pilot->GetInternalPresets() : &pilot->GetDbPresets(), filter.selectedPresetRows,
        internal ? filter.currentInternalRow : filter.currentDatabaseRow, &pilot->GetDb(),
        &pilot->GetTagGroups().Rows, &pilot->GetPresetColorItems(), &pilot->GetItemColors(),
        &pilot->GetRatingImages(), false);

    auto setUpTable = [](CellTable& table)
    {
        table.setOutlineThickness(0);
        table.setDefaultCellHeight();
    };
    setUpTable(tagGroupsChooser->getTable());
    setUpTable(tagsChooser->getTable());
    setUpTable(ratingsChooser->getTable());
    setUpTable(authorsChooser->getTable());
    setUpTable(banksChooser->getTable());
    setUpTable(presetsChooser->getTable());

    // Each chooser is added to its container's listeners only once. The destructor removes them
    // before the choosers are reset.
    pilot->GetTagGroups().RegularListeners.addIfNotAlreadyThere(tagGroupsChooser.get());
    pilot->GetTags().RegularListeners.addIfNotAlreadyThere(tagsChooser.get());
    pilot->GetBanks().RegularListeners.addIfNotAlreadyThere(banksChooser.get());
    pilot->GetAuthors().RegularListeners.addIfNotAlreadyThere(authorsChooser.get());

    tagsComponent = std::make_unique<Nelvo::CTagsComponent>("Tags", filter.TagsAnded, tagsChooser.get(), lineHeight);
    tagsComponent->toggles.secondToggle.addListener(this);
    tagGroupsComponent =
        std::make_unique<Nelvo::CTagGroupsComponent>("Tag groupies", tagGroupsChooser.get(), lineHeight);
    filterTagsPanel =
        std::make_unique<Nelvo::CFilterTagsPanel>("Tags", tagGroupsComponent.get(), tagsComponent.get());
    banksAuthorsPanel = std::make_unique<Nelvo::CFilterBanksAuthorsPanel>(
        "Authors/Banks", filter.BankOrAuthorsAnded, authorsBanksTabs.get(), lineHeight);
    banksAuthorsPanel->toggles.secondToggle.addListener(this);

    // True only when exactly one tag group is selected.
    tagsChooser->oneTagGroupSelected = filter.selectedTagGroupRows.size() == 1;

    searchEditor->setFont(juce::Font(12.0f));
    searchEditor->setTextToShowWhenEmpty("Type for simple search...", juce::Colour(0xff8a2be2));
    if (!filter.searchText.empty())
    {
        presetsChooser->setSearchText(filter.searchText);
        // The false argument means no text-change message is sent, so restoring the saved search
        // does not reach the picker as a new search.
        searchEditor->setText(juce::String::fromUTF8(filter.searchText.c_str()), false);
    }

    authorsBanksTabs->setName("Authors/Banks");
    authorsBanksTabs->setTabBarDepth(lineHeight);
    authorsBanksTabs->setOutline(0);
    authorsBanksTabs->setIndent(0);
    authorsBanksTabs->addTab("Authors", juce::Colour(0xfffaebd7), authorsChooser.get(), false);
    authorsBanksTabs->addTab("Banks", juce::Colour(0xfff0f8ff), banksChooser.get(), false);
    // Index 1 is Banks, the second tab added; otherwise Authors, at index 0, stays current.
    if (!filter.authorsInsteadOfBanks)
        authorsBanksTabs->setCurrentTabIndex(1, false);

    filterConcertina = std::make_unique<Nelvo::CFilterConcertina>(
        filterTagsPanel.get(), ratingsChooser.get(), searchEditor.get(), banksAuthorsPanel.get(), lineHeight,
        lineHeight);

    infoComponent->setMouseClickGrabsKeyboardFocus(false);
    pilot->FillColorBarsChoice();

    // The options panel may change the colour-bar source while it is built: the display flags
    // follow the settled source.
    const auto colours = pilot->GetColorBarFlags(options.colorBarSource);
    setDisplayColors(colours.tags, colours.authors, colours.banks, colours.presets);
    setDisplayCounts(options.showCounters);

    // The GUI receives raw pointers to components the picker owns. The log component comes from
    // the bar.
    gui = std::make_unique<Nelvo::CPresetPickerGUI>(this, filterConcertina.get(), presetsChooser.get(),
                                                    logComponent, infoComponent.get());
    // This thickness also enters the height that restoreLayout gives the GUI.
    presetsChooser->getTable().getViewport().setScrollBarThickness(18);
    setAlpha(options.pickerAlpha);

    if (logComponent != nullptr)
        logComponent->addComponentListener(this);
    tagGroupsChooser->addListener(this);
    tagsChooser->addListener(this);
    ratingsChooser->addListener(this);
    tagGroupsChooser->addDragAndDropTargetListener(this);
    tagsChooser->addDragAndDropTargetListener(this);
    ratingsChooser->addDragAndDropTargetListener(this);
    searchEditor->addListener(this);
    authorsBanksTabs->listeners.addIfNotAlreadyThere(this);
    authorsChooser->addListener(this);
    authorsChooser->addDragAndDropTargetListener(this);
    banksChooser->addListener(this);
    banksChooser->addDragAndDropTargetListener(this);
    gui->listeners.addIfNotAlreadyThere(this);
    presetsChooser->addListener(this);
    // true makes closeOnRelease hear mouse events from the table's nested children as well.
    presetsChooser->getTable().addMouseListener(&closeOnRelease, true);

    updateSearchEditorColours();
    setMouseClickGrabsKeyboardFocus(false);
    // Matches setMaintenanceMode: the focus-lost setting and the frame colour follow the option
    // together.
    setOnFocusLost(options.maintenanceMode ? 2 : 0);
    if (options.maintenanceMode)
        gui->setFrameColour(pilot->GetMaintenanceColour(true));
    // Actions are created last, after every component they may use exists. The destructor deletes
    // them first.
    createActions();
}

PresetPicker::~PresetPicker()
{
    deleteActions();
    // The registrations are undone before the choosers they point at are deleted.
    pilot->GetTagGroups().RegularListeners.removeAllInstancesOf(tagGroupsChooser.get());
    pilot->GetTags().RegularListeners.removeAllInstancesOf(tagsChooser.get());
    pilot->GetBanks().RegularListeners.removeAllInstancesOf(banksChooser.get());
    pilot->GetAuthors().RegularListeners.removeAllInstancesOf(authorsChooser.get());

    tagsComponent->toggles.secondToggle.removeListener(this);
    banksAuthorsPanel->toggles.secondToggle.removeListener(this);

    tagGroupsChooser->removeListener(this);
    tagsChooser->removeListener(this);
    ratingsChooser->removeListener(this);
    searchEditor->removeListener(this);
    authorsChooser->removeListener(this);
    banksChooser->removeListener(this);
    authorsBanksTabs->listeners.removeAllInstancesOf(this);
    gui->listeners.removeAllInstancesOf(this);
    presetsChooser->removeListener(this);
    presetsChooser->getTable().removeMouseListener(&closeOnRelease);
    if (logComponent != nullptr)
        logComponent->removeComponentListener(this);

    // The window lets go of its content first; the log view belongs to the bar.
    clearContentComponent();
    if (logComponent != nullptr && logComponent->getParentComponent() != nullptr)
        logComponent->getParentComponent()->removeChildComponent(logComponent);
    // JUCE components remove themselves from their parent when deleted, so by the time the GUI is
    // reset last it holds none of them. The concertina and panels go before the choosers and
    // components they show.
    filterConcertina.reset();
    banksAuthorsPanel.reset();
    tagsComponent.reset();
    authorsBanksTabs.reset();
    banksChooser.reset();
    authorsChooser.reset();
    searchEditor.reset();
    ratingsChooser.reset();
    filterTagsPanel.reset();
    tagsChooser.reset();
    tagGroupsComponent.reset();
    tagGroupsChooser.reset();
    presetsChooser.reset();
    infoComponent.reset();
    gui.reset();
}

bool PresetPicker::isInternalBankView() const
{
    return presetFilter->mode != 0;
}

std::optional<std::uint64_t>& PresetPicker::currentRowOfView()
{
    return isInternalBankView() ? presetFilter->currentInternalRow : presetFilter->currentDatabaseRow;
}

std::vector<Nelvo::CDbPreset>* PresetPicker::rowsOfView()
{
    // The rows come from the bar's shown list, not from the mode. toggleInternalBankView calls
    // ApplyBankMode before it reads them.
    return &pilot->GetShownPresets();
}

// ---- Opening, closing, layout ----------------------------------------------------------------

void PresetPicker::open(juce::Point<int> anchor, bool fromPresetLabel, bool showLogWindow)
{
    // Cleared so that a release left over from an earlier closing cannot hide the picker that is
    // opening now.
    closeOnRelease.pending = false;
    // Each showing has a native window of its own (see setVisible).
    if (isOnDesktop() && !isVisible())
        removeFromDesktop();
    if (!isOnDesktop())
        addToDesktop();
    restoreLayout();
    restoreSelections();
    savedMousePosition = juce::Desktop::getMousePosition();

    // This is the main panel's offset inside the GUI. Example: anchor x = 800, main panel 500 wide
    // and left panel 250 wide give x = 800 - 250 - 252 - 4 = 294, which puts the main panel's
    // centre at the anchor.
    const int left = isInternalBankView() ? 0 : gui->leftPanel.getWidth() + 2;
    // The window is placed whole on the screen before it is shown: a window manager that is
    // asked for another place while it maps the window may keep the first one.
    const auto place = wholeOnScreen({anchor.x - gui->mainPanel.getWidth() / 2 - left - 4,
                                      anchor.y - gui->getHeight() / 2, gui->getWidth(), gui->getHeight()});
    show(gui.get(), place.getX(), place.getY(), dialogResultCallback, this);
    // The bounds are clamped again after show, in case showing changed them.
    setBounds(wholeOnScreen(getBounds()));

    auto& options = pilot->GetOptions();
    // A request from the caller turns the option on and stores it. It never turns the option off
    // here.
    if (showLogWindow && !options.showLogWindow)
        options.ChangeOption(options.showLogWindow, true, COptions::ShowLogWindow);
    if (logComponent != nullptr)
        logComponent->setVisible(options.showLogWindow);

    // When opened from the preset label, the mouse goes to the current preset if it lies within
    // the list, and the remembered filter items are ignored.
    if (fromPresetLabel)
    {
        const auto current = presetsChooser->getCurrentItem();
        if (current.has_value() && *current < rowsOfView()->size())
            moveMouseToCell(presetsChooser->getTable(), static_cast<int>(*current));
        return;
    }
    const auto& f = *presetFilter;
    auto toCell = [this](auto& chooser, std::uint64_t row)
    {
        if (row < chooser.getRecords().size())
            moveMouseToCell(chooser.getTable(), static_cast<int>(row));
    };
    // Only the first remembered item counts, in this order: tag, rating, search, author, bank. A
    // row beyond its chooser's records moves nothing.
    if (f.tagItem.has_value())
        toCell(*tagsChooser, *f.tagItem);
    else if (f.ratingItem.has_value())
        toCell(*ratingsChooser, *f.ratingItem);
    else if (f.searchItem.has_value())
        juce::Desktop::setMousePosition(searchEditor->getScreenBounds().getCentre());
    else if (f.authorItem.has_value())
        toCell(*authorsChooser, *f.authorItem);
    else if (f.bankItem.has_value())
        toCell(*banksChooser, *f.bankItem);
}

void PresetPicker::CloseOnRelease::mouseUp(const juce::MouseEvent&)
{
    // Hides the window only when it is armed and the release leaves no mouse button down.
    if (!pending || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;
    pending = false;
    window.setVisible(false);
}

void PresetPicker::moveMouseToCell(CellTable& table, int cell)
{
    // An empty cell position means the cell has no place in the table, so the mouse stays where it
    // is.
    if (table.getCellPosition(cell).isEmpty())
        return;
    table.getViewport().scrollToEnsureCellIsOnscreen(cell, table.getCellHeight(), table.getCellWidth(), true);
    // The position is read after scrolling, so the centre lies in the visible part.
    juce::Desktop::setMousePosition(table.localPointToGlobal(table.getCellPosition(cell).getCentre()));
}

void PresetPicker::saveLayout()
{
    auto* settings = pilot->GetSettings();
    // Without local settings nothing is stored. Keys beyond localKeys are skipped one by one.
    if (settings == nullptr || settings->localSettings == nullptr)
        return;
    const std::pair<std::size_t, int> values[] = {
        {CSettings::FTGH, tagGroupsChooser->getHeight()},
        {CSettings::FTPH, filterTagsPanel->getHeight()},
        {CSettings::FRPH, ratingsChooser->getHeight()},
        {CSettings::FSPH, searchEditor->getHeight()},
        {CSettings::FBAPH, banksAuthorsPanel->getHeight()}};
    for (const auto& [key, value] : values)
        if (key < settings->localKeys.size())
            settings->localSettings->setValue(settings->localKeys[key].toString(), value);
}

void PresetPicker::restoreLayout()
{
    const bool internal = isInternalBankView();
    // The view is applied on every opening, since the mode may have changed while the picker was
    // hidden.
    gui->mainPanel.title.setTitleForView(internal);
    gui->leftPanel.setVisible(!internal);
    gui->rightPanel.setVisible(!internal);

    // The size is set only while the GUI is not showing. Example: with the scroll bar 18 wide, the
    // height is 734 + 2 + 18 = 754, and the internal view is only 8 pixels wider than its main
    // panel.
    if (!gui->isShowing())
    {
        const int height = 734 + 2 + presetsChooser->getTable().getViewport().getScrollBarThickness();
        const int width = internal ? 4 + mainPanelWidth + 4
                                   : 4 + sidePanelWidth + 2 + mainPanelWidth + 2 + sidePanelWidth + 4;
        gui->layoutPanels(height, width, mainPanelWidth, sidePanelWidth, sidePanelWidth);
    }

    auto* settings = pilot->GetSettings();
    auto read = [settings](std::size_t key, int fallback)
    {
        if (settings == nullptr || settings->localSettings == nullptr || key >= settings->localKeys.size())
            return fallback;
        return settings->localSettings->getIntValue(settings->localKeys[key].toString(), fallback);
    };
    // Stored panel heights are clamped to 0..maxStoredHeight, so a corrupt value cannot blow up
    // the concertina.
    auto clamp = [](int value) { return juce::jlimit(0, maxStoredHeight, value); };
    const int storedGroups = read(CSettings::FTGH, -1);
    const int header = tagGroupsComponent->headerHeight;
    // -1 means no tag-groups height was ever stored. In that case all panels get their default
    // sizes.
    if (storedGroups != -1)
    {
        // The tag groups never get more than their lines need.
        tagGroupsComponent->updateLimits();
        // Example: a maximum of 200 with a header of 20 lets at most 180 stored pixels through,
        // and the header is then added back.
        const int groupsMaximum = tagGroupsComponent->constrainer.getMaximumHeight() - header;
        tagGroupsComponent->setSize(tagGroupsComponent->getWidth(),
                                    juce::jlimit(0, groupsMaximum, storedGroups) + header);
        filterConcertina->updateTagGroupsHeaderText();
        filterConcertina->setPanelSizes(clamp(read(CSettings::FTPH, 0)), clamp(read(CSettings::FRPH, 0)),
                                        clamp(read(CSettings::FSPH, 0)), clamp(read(CSettings::FBAPH, 0)));
    }
    else
    {
        const int groupsHeight = tagGroupsComponent->updateLimits();
        tagGroupsComponent->setSize(tagGroupsComponent->getWidth(), groupsHeight);
        const int l = filterConcertina->lineHeight;
        const int s = filterConcertina->headerSize;
        // Defaults: 13 lines for tags, 2 for ratings, 1 for search, and the rest for banks and
        // authors. With l = 20, s = 24 and a 700 high concertina, that rest is 700 - 96 - 320 =
        // 284.
        filterConcertina->setPanelSizes(13 * l, 2 * l, l, filterConcertina->getHeight() - 4 * s - 16 * l);
    }
}

void PresetPicker::restoreSelections()
{
    auto& f = *presetFilter;
    const bool internal = isInternalBankView();
    // The filter choosers are restored only in the database view. The internal view hides the
    // concertina and leaves them as they were.
    if (!internal)
    {
        tagGroupsChooser->getTable().setSelectedCells(cellsOf(f.selectedTagGroupRows), juce::dontSendNotification);
        tagsChooser->getTable().setSelectedCells(cellsOf(f.selectedTagRows), juce::dontSendNotification);
        ratingsChooser->getTable().setSelectedCells(cellsOf(f.selectedRatingRows), juce::dontSendNotification);
        searchEditor->setText(juce::String::fromUTF8(f.searchText.c_str()), false);
        authorsChooser->getTable().setSelectedCells(cellsOf(f.selectedAuthorRows), juce::dontSendNotification);
        banksChooser->getTable().setSelectedCells(cellsOf(f.selectedBankRows), juce::dontSendNotification);
        refreshTable(*banksChooser);
    }
    filterConcertina->setVisible(!internal);

    presetsChooser->setRecords(rowsOfView());
    // The old cells index the previous list, so they are cleared before the refresh and selected
    // again from the filter afterwards.
    presetsChooser->getTable().setSelectedCells({}, juce::dontSendNotification);
    refreshTable(*presetsChooser);
    // Several presets can be selected only in the database view.
    presetsChooser->getTable().setMultipleSelectionEnabled(!internal);
    presetsChooser->getTable().setSelectedCells(cellsOf(f.selectedPresetRows), juce::dontSendNotification);
    const auto& current = currentRowOfView();
    // A current row outside the new list leaves the chooser's current item as it was.
    if (!current.has_value())
        presetsChooser->setCurrentItem(std::nullopt);
    else if (*current < rowsOfView()->size())
        presetsChooser->setCurrentItem(static_cast<std::size_t>(*current));
    refreshTable(*presetsChooser);
    // The properties panel shows (and its Apply writes) the presets selected now, not the ones
    // of the last time the list told it.
    updatePropertiesPanel();
}

void PresetPicker::toggleInternalBankView()
{
    // The mode flips between 0 and 1; any other non-zero value becomes 0.
    presetFilter->mode = presetFilter->mode == 0 ? 1 : 0;
    // The bar applies the new mode before rowsOfView and restoreSelections read its shown list.
    pilot->ApplyBankMode();
    const bool internal = isInternalBankView();
    gui->mainPanel.title.setTitleForView(internal);
    gui->leftPanel.setVisible(!internal);
    gui->rightPanel.setVisible(!internal);
    restoreSelections();

    // The window grows or shrinks by each side panel plus its 2-pixel gap. Example: with both side
    // panels 250 wide, going to the internal view moves x right by 252 and narrows the width by
    // 504.
    const int dl = gui->leftPanel.getWidth() + 2;
    const int dr = gui->rightPanel.getWidth() + 2;
    auto bounds = getBounds();
    if (internal)
        bounds = bounds.withX(bounds.getX() + dl).withWidth(bounds.getWidth() - dl - dr);
    else
        bounds = bounds.withX(bounds.getX() - dl).withWidth(bounds.getWidth() + dl + dr);

    // A right panel still at x = 0 has never been placed, because the GUI was first laid out in
    // the internal view. So both side panels are placed here, around the main panel.
    const bool sidesNeverPlaced = gui->rightPanel.getX() == 0;
    if (sidesNeverPlaced)
        gui->leftPanel.setTopLeftPosition(4, 4);
    gui->mainPanel.setTopLeftPosition(internal ? 4 : dl + 4, 4);
    if (sidesNeverPlaced)
        gui->rightPanel.setTopLeftPosition(gui->mainPanel.getX() + gui->mainPanel.getWidth() + 2, 4);
    setBounds(wholeOnScreen(bounds));
}

juce::Rectangle<int> PresetPicker::wholeOnScreen(juce::Rectangle<int> bounds)
{
    // Without a display for the rectangle, the bounds are returned unchanged.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(bounds);
    if (display == nullptr)
        return bounds;
    // Moved only: the views' widths stay what they are (a window wider than the screen keeps its
    // left edge on it).
    const auto area = display->userArea;
    // Example: with a user area from 0 to 1920, a window at x = 1800 that is 400 wide moves to x =
    // 1520. A window 2500 wide gets max(0, -580) = 0.
    const int x = juce::jmax(area.getX(), juce::jmin(bounds.getX(), area.getRight() - bounds.getWidth()));
    const int y = juce::jmax(area.getY(), juce::jmin(bounds.getY(), area.getBottom() - bounds.getHeight()));
    return bounds.withPosition(x, y);
}

// ---- Refreshes ---------------------------------------------------------------------------------

void PresetPicker::updatePresetsChooser(bool notifyPilot, bool refreshColourBars)
{
    // Without an open database nothing is refreshed, not even the count text.
    if (pilot->GetDb().Handle == nullptr)
        return;
    auto& f = *presetFilter;
    // A copy of the current row taken before the refresh, because the refresh may change that row
    // in the filter.
    const auto kept = currentRowOfView();

    pilot->RefreshDbPresets(refreshColourBars);

    // A refresh while banks filter must not move the current preset to another of its rows; the
    // old row is kept only while it still holds the current preset, so nothing is loaded again.
    const bool banksTab = authorsBanksTabs->getCurrentTabName() == "Banks";
    auto& current = currentRowOfView();
    // Example: the Banks tab is filtering, the kept row is 5, and row 5 of the new list still has
    // currentPresetId. The current row goes back to 5 and the selection becomes {5}.
    if (banksTab && !notifyPilot && !f.bankIds.empty() && current.has_value() && kept.has_value()
        && *kept < rowsOfView()->size() && (*rowsOfView())[static_cast<std::size_t>(*kept)].ID == f.currentPresetId)
    {
        current = kept;
        f.selectedPresetRows = {*kept};
    }

    presetsChooser->setRecords(rowsOfView());
    // The cells selected so far are rows of the old list: the selection comes from the state below.
    presetsChooser->getTable().setSelectedCells({}, juce::dontSendNotification);
    refreshTable(*presetsChooser);
    // The current row is scrolled into view only if it lies within the new list. A row out of
    // range leaves the chooser's current item as it was.
    if (current.has_value() && *current < rowsOfView()->size())
    {
        presetsChooser->getTable().getViewport().scrollToEnsureCellIsOnscreen(
            static_cast<int>(*current), presetsChooser->getTable().getCellHeight(),
            presetsChooser->getTable().getCellWidth(), true);
        presetsChooser->setCurrentItem(static_cast<std::size_t>(*current));
    }
    else if (!current.has_value())
    {
        presetsChooser->setCurrentItem(std::nullopt);
    }
    // Unlike restoreSelections, this call notifies, so the chooser's listeners hear of the new
    // selection.
    presetsChooser->getTable().setSelectedCells(cellsOf(f.selectedPresetRows), juce::sendNotification);
    updatePresetsCountText();
    // The bar is asked to update its filter type only when the caller asks for it.
    if (notifyPilot)
        pilot->UpdateFilterType();
}

void PresetPicker::updateRatingsChooser(bool repaint)
{
    auto& db = pilot->GetDb();
    if (db.Handle != nullptr)
    {
        std::vector<Nelvo::CDbPresetCountForRating> counts;
        DbError error;
        // On failure the read is logged and the ratings keep their previous counts.
        if (db.SelectPresetCountForRatings(counts, error))
            Nelvo::CDbPresetCountForRating::ApplyTo(counts, pilot->GetRatings());
        else
            LogPickerReadFailure(pilot->GetInstance(), "PresetPicker::updateRatingsChooser",
                                 "SelectPresetCountForRatings", error);
    }
    // The repaint happens only when asked for and once the chooser exists, which is why the
    // constructor's early call is harmless.
    if (repaint && ratingsChooser != nullptr)
        ratingsChooser->getTable().repaint();
}

void PresetPicker::setChoosersEnabled(bool enabled)
{
    // All six choosers must exist; they are made in the constructor and reset only in the
    // destructor.
    for (juce::Component* chooser : std::initializer_list<juce::Component*>{
             tagGroupsChooser.get(), tagsChooser.get(), ratingsChooser.get(), authorsChooser.get(),
             banksChooser.get(), presetsChooser.get()})
        chooser->setEnabled(enabled);
}

bool PresetPicker::areChoosersEnabled() const
{
    // True only while every one of the six choosers is enabled.
    return presetsChooser->isEnabled() && tagGroupsChooser->isEnabled() && tagsChooser->isEnabled()
           && ratingsChooser->isEnabled() && authorsChooser->isEnabled() && banksChooser->isEnabled();
}

void PresetPicker::updatePresetsCountText()
{
    const auto rows = rowsOfView()->size();
    const auto selected = presetsChooser->getTable().getSelectedCells().size();
    // Example: 1 row and nothing selected reads "1 preset (0 selected)"; 12 rows with 3 selected
    // read "12 presets (3 selected)".
    presetsChooser->statusBar.setText(juce::String(static_cast<juce::uint64>(rows)) + (rows == 1 ? " preset (" : " presets (")
                                          + juce::String(selected) + " selected)",
                                      juce::dontSendNotification);
}

void PresetPicker::updateSearchEditorColours()
{
    auto& lf = getLookAndFeel();
    searchEditor->setColour(juce::TextEditor::textColourId,
                            lf.findColour(juce::ListBox::textColourId));
    // A non-empty search is marked with the selected-cell background so an active text filter
    // stands out; an empty one takes the list background and the hint text again.
    if (searchEditor->getText().isNotEmpty())
    {
        searchEditor->setColour(juce::TextEditor::backgroundColourId,
                                lf.findColour(Nelvo::NelvoLookAndFeel::selectedCellBackgroundColourId));
        searchEditor->applyFontToAllText(juce::Font(12.0f));
    }
    else
    {
        searchEditor->setColour(juce::TextEditor::backgroundColourId,
                                lf.findColour(juce::ListBox::backgroundColourId));
        searchEditor->setTextToShowWhenEmpty("Type for simple search...", juce::Colour(0xff8a2be2));
    }
    // The repaint is only needed while the editor is visible; a hidden one paints with the new
    // colours when it shows.
    if (searchEditor->isVisible())
        searchEditor->repaint();
}

// ---- What the bar sets -------------------------------------------------------------------------

void PresetPicker::setTooltipDelay(int milliseconds)
{
    tooltipWindow.setMillisecondsBeforeTipAppears(milliseconds);
}

void PresetPicker::setMaintenanceMode(bool on, juce::Colour colour)
{
    // Kept the same as in the constructor: the focus-lost setting and the frame colour change
    // together.
    setOnFocusLost(on ? 2 : 0);
    gui->setFrameColour(colour);
}

void PresetPicker::setDisplayCounts(bool shown)
{
    // The banks and presets choosers are not affected by this setting.
    tagGroupsChooser->displayCounts = shown;
    tagsChooser->displayCounts = shown;
    ratingsChooser->displayCounts = shown;
    authorsChooser->displayCounts = shown;
    for (juce::Component* chooser : std::initializer_list<juce::Component*>{
             tagGroupsChooser.get(), tagsChooser.get(), ratingsChooser.get(), authorsChooser.get()})
        chooser->repaint();
}

void PresetPicker::setDisplayColors(bool tags, bool authors, bool banks, bool presets)
{
    // Ratings and tag groups have no colour flag here.
    tagsChooser->displayColors = tags;
    authorsChooser->displayColors = authors;
    banksChooser->displayColors = banks;
    presetsChooser->displayColors = presets;
    for (juce::Component* chooser : std::initializer_list<juce::Component*>{
             tagsChooser.get(), authorsChooser.get(), banksChooser.get(), presetsChooser.get()})
        chooser->repaint();
}

void PresetPicker::setLogViewVisible(bool visible)
{
    if (logComponent != nullptr)
        logComponent->setVisible(visible);
}

// ---- Keys and the log view ----------------------------------------------------------------------

// A hidden window lets go of its native window. JUCE maps a window again when it handles a button
// press on it (to bring it to the front), also one given before the window was hidden, as the
// second click of a double click: the window would then stand on the screen while the picker is
// hidden and take the clicks and drops there. And a window manager may not have withdrawn a
// window yet when it is mapped again at once. A window made anew for the next showing has
// neither, and the events left for the old one are dropped. While a button is held (the press
// that hid the window), the window stays until the next showing, so that the release is not lost.
void PresetPicker::setVisible(bool shouldBeVisible)
{
    // The base hides the window first; the native window is released only once it is really hidden
    // and no mouse button is held.
    Qyb_JuceEx::DialogEx::setVisible(shouldBeVisible);
    if (!shouldBeVisible && !isVisible() && isOnDesktop()
        && !juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        removeFromDesktop();
}

bool PresetPicker::keyPressed(const juce::KeyPress& key)
{
    // Escape hides the picker, but the key is still reported as not used.
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
        setVisible(false);
    return false;
}

void PresetPicker::componentVisibilityChanged(juce::Component& component)
{
    // Only the log view is followed. However its visibility changes, the new state is stored as
    // the showLogWindow option.
    if (&component != logComponent)
        return;
    auto& options = pilot->GetOptions();
    options.ChangeOption(options.showLogWindow, logComponent->isVisible(), COptions::ShowLogWindow);
}

void PresetPicker::dialogResultCallback(std::uint8_t result, juce::Component* owner,
                                        juce::WeakReference<Qyb_JuceEx::DialogEx>& dialog)
{
    // The owner may be any component; only a PresetPicker handles the result.
    if (auto* picker = dynamic_cast<PresetPicker*>(owner))
        picker->handleDialogResult(result, dialog);
}

void PresetPicker::deletePresetsAnswerCallback(int result, PresetPicker* picker)
{
    // A result of 1 passes false and any other result passes true. With no picker nothing happens.
    if (picker != nullptr)
        picker->deleteSelectedPresets(result != 1);
}
