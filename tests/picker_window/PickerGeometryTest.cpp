// Geometry of the picker's frame and panels as tables: the panel layout in both views, the title
// bar at several widths, the filter panels' limits and header texts, the info panel's layout.
#include "CFilterConcertina.h"
#include "CFilterTagsPanel.h"
#include "CInfoComponent.h"
#include "CPresetPickerGUI.h"
#include "CTagGroupsComponent.h"
#include "CTagsComponent.h"
#include "CTitleComponent.h"
#include "PickerHarness.h"
#include "PresetsChooser.h"
#include "TagGroupsChooser.h"
#include "TagsChooser.h"

#include <gtest/gtest.h>

using R = juce::Rectangle<int>;

TEST(PickerGeometry, LayoutPanelsInBothViews)
{
    PickerHarness p(70);
    auto& picker = p.MakePicker();
    auto& gui = *picker.gui;
    struct Case
    {
        std::uint8_t mode;
        int height, width;
        R left, main, right;
    };
    const Case cases[] = {
        // The full window: 4 + 212 + 2 + 642 + 2 + 212 + 4.
        {0, 754, 1078, {4, 4, 212, 746}, {218, 4, 642, 746}, {862, 4, 212, 746}},
        // Too narrow: the right panel gets what is left.
        // Internal bank view: the side panels keep their places and take the sizes.
        {1, 754, 650, {4, 4, 212, 746}, {4, 4, 642, 746}, {862, 4, 212, 746}},
        {0, 754, 900, {4, 4, 212, 746}, {218, 4, 642, 746}, {862, 4, 34, 746}},
        {0, 6, 6, {4, 4, 0, 0}, {4, 4, 0, 0}, {4, 4, 0, 0}},
    };
    for (const auto& c : cases)
    {
        p.h.filter.mode = c.mode;
        gui.layoutPanels(c.height, c.width, 642, 212, 212);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(gui.getWidth(), c.width);
        EXPECT_EQ(gui.getHeight(), c.height);
        EXPECT_EQ(gui.leftPanel.getBounds(), c.left);
        EXPECT_EQ(gui.mainPanel.getBounds(), c.main);
        EXPECT_EQ(gui.rightPanel.getBounds(), c.right);
    }
    p.h.filter.mode = 0;

    // The log view lies over the list's lower part; the list keeps its height.
    auto& main = gui.mainPanel;
    main.setSize(642, 746);
    EXPECT_EQ(main.title.getBounds(), R(1, 1, 640, 22));
    EXPECT_EQ(main.presetsList->getBounds(), R(1, 23, 640, 722));
    EXPECT_EQ(main.logView->getBounds(), R(1, 223, 640, 522));
}

TEST(PickerGeometry, TitleButtonsAtSeveralWidths)
{
    struct Case
    {
        int width;
        R left, title, right;
    };
    const Case cases[] = {
        {0, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}},
        {3, {1, 1, 1, 20}, {2, 1, 0, 20}, {2, 1, 0, 20}},
        {44, {1, 1, 20, 20}, {22, 1, 0, 20}, {23, 1, 20, 20}},
        {200, {1, 1, 20, 20}, {22, 1, 156, 20}, {179, 1, 20, 20}},
    };
    Nelvo::CTitleComponent title(nullptr);
    for (const auto& c : cases)
    {
        title.setSize(c.width, 22);
        SCOPED_TRACE(c.width);
        EXPECT_EQ(title.leftCloseButton.getBounds(), c.left);
        EXPECT_EQ(title.titleButton.getBounds(), c.title);
        EXPECT_EQ(title.rightCloseButton.getBounds(), c.right);
    }
    EXPECT_EQ(title.leftCloseButton.getButtonText(), "X");
    EXPECT_EQ(title.titleButton.getButtonText(), "Database presets view");
}

TEST(PickerGeometry, TagGroupsLimitsHintsAndHeaderTexts)
{
    std::vector<Nelvo::CDbTagGroup> groups;
    std::vector<Nelvo::CDbTag> tags;
    TagGroupsChooser groupsChooser(&groups);
    TagsChooser tagsChooser(&tags);
    Nelvo::CTagGroupsComponent groupsComponent("Tag groupies", &groupsChooser, 22);
    Nelvo::CTagsComponent tagsComponent("Tags", true, &tagsChooser, 22);
    Nelvo::CFilterTagsPanel panel("Tags", &groupsComponent, &tagsComponent);
    juce::Component rating("Rating"), search("Simple search"), banks("Authors/Banks");
    Nelvo::CFilterConcertina concertina(&panel, &rating, &search, &banks, 22, 22);
    concertina.setSize(210, 744);

    // No tag groups: the group hint shows, one line at most; no tag hint.
    concertina.updateTagsPanelMaximumSize(true);
    EXPECT_TRUE(groupsComponent.hintLabel.isVisible());
    EXPECT_EQ(groupsComponent.constrainer.getMaximumHeight(), 44);
    EXPECT_FALSE(tagsComponent.hintLabel.isVisible());
    EXPECT_TRUE(tagsComponent.toggles.secondToggle.getToggleState());
    EXPECT_FALSE(tagsComponent.toggles.firstToggle.getToggleState());

    // Five groups in two columns: at most 3 x 22 + 22; groups but no tags: the tag hint.
    for (int i = 1; i <= 5; ++i)
        groups.emplace_back(100 + i, i == 2 ? "Genre" : "Group " + std::to_string(i));
    groupsChooser.getTable().updateContent();
    concertina.updateTagsPanelMaximumSize(true);
    EXPECT_FALSE(groupsComponent.hintLabel.isVisible());
    EXPECT_EQ(groupsComponent.constrainer.getMaximumHeight(), 88);
    EXPECT_TRUE(tagsComponent.hintLabel.isVisible());

    // Maximum panel sizes: a request beyond them stops there (the header comes on top).
    for (int i = 0; i < 9; ++i)
        tags.emplace_back(1000 + i, "Tag " + std::to_string(i));
    tagsChooser.getTable().updateContent();
    concertina.updateTagsPanelMaximumSize(false);
    concertina.setPanelSizes(2000, 2000, 2000, 0);
    EXPECT_EQ(panel.getHeight(), 5 * 22 + 22 + 88);
    EXPECT_EQ(rating.getHeight(), 44);
    EXPECT_EQ(search.getHeight(), 22);

    // Header texts: "Groups" while the list shows, a summary when collapsed.
    panel.setSize(210, 300);
    groupsComponent.setSize(210, 88);
    EXPECT_EQ(groupsComponent.headerLabel.getText(), "Groups");
    struct Case
    {
        std::vector<int> cells;
        const char* text;
    };
    const Case cases[] = {{{}, "All groups"}, {{1}, "Group 'Genre'"}, {{0, 3}, "2 groups"}};
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0,
                                 &groupsComponent.headerLabel, &groupsComponent.headerLabel,
                                 juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 2, false);
    groupsComponent.mouseDoubleClick(click);
    EXPECT_EQ(groupsComponent.getHeight(), 22);
    for (const auto& c : cases)
    {
        juce::SparseSet<int> cells;
        for (int cell : c.cells)
            cells.addRange({cell, cell + 1});
        groupsChooser.getTable().setSelectedCells(cells, juce::dontSendNotification);
        concertina.updateTagGroupsHeaderText();
        EXPECT_EQ(groupsComponent.headerLabel.getText(), c.text);
    }
    groupsComponent.mouseDoubleClick(click);
    EXPECT_EQ(groupsComponent.getHeight(), 88);
    groups.clear();
    groupsChooser.getTable().updateContent();
    groupsComponent.setSize(210, 22);
    groupsChooser.getTable().setSelectedCells({}, juce::dontSendNotification);
    concertina.updateTagGroupsHeaderText();
    EXPECT_EQ(groupsComponent.headerLabel.getText(), "No group");
}

TEST(PickerGeometry, InfoPanelAt716PixelsAndBelow)
{
    PickerHarness p(71);
    auto& picker = p.MakePicker();
    auto& infoPanel = *picker.infoComponent;
    struct Case
    {
        int height;
        R selection, properties, apply, credits, donate;
    };
    const Case cases[] = {
        {716, {5, 353, 200, 238}, {15, 373, 180, 164}, {15, 547, 55, 24}, {0, 591, 210, 88}, {0, 679, 210, 27}},
        {900, {5, 537, 200, 238}, {15, 557, 180, 164}, {15, 731, 55, 24}, {0, 775, 210, 88}, {0, 863, 210, 27}},
        // Lower: the selection group shrinks first, then the credits.
        {600, {5, 353, 200, 122}, {15, 373, 180, 82}, {15, 455, 55, 0}, {0, 475, 210, 88}, {0, 563, 210, 27}},
        {400, {5, 353, 200, 0}, {15, 373, 180, 0}, {15, 373, 55, 0}, {0, 353, 210, 10}, {0, 363, 210, 27}},
    };
    for (const auto& c : cases)
    {
        infoPanel.setSize(210, c.height);
        SCOPED_TRACE(c.height);
        EXPECT_EQ(infoPanel.wrappedEditorImage.getBounds(), R(10, 10, 190, 80));
        EXPECT_EQ(infoPanel.optionsGroup.getBounds(), R(5, 159, 200, 120));
        EXPECT_EQ(infoPanel.moreGroup.getBounds(), R(5, 289, 200, 64));
        EXPECT_EQ(infoPanel.menuButton.getBounds(), R(15, 309, 55, 24));
        EXPECT_EQ(infoPanel.selectionGroup.getBounds(), c.selection);
        EXPECT_EQ(infoPanel.propertiesComponent->getBounds(), c.properties);
        EXPECT_EQ(infoPanel.applyButton.getBounds(), c.apply);
        EXPECT_EQ(infoPanel.creditsLabel.getBounds(), c.credits);
        EXPECT_EQ(infoPanel.donateButton.getBounds(), c.donate);
    }
    EXPECT_EQ(infoPanel.wrappedNameLabels[1].getText(), "Fixture Audio");
    EXPECT_EQ(infoPanel.selectionGroup.getText(), "No preset selected");
    EXPECT_FALSE(infoPanel.applyButton.isEnabled());
}

// The picture of the wrapped editor fills its box from the top, centred across, scaled up or down
// with its proportions kept.
TEST(PickerGeometry, InfoPanelPictureOfTheWrappedEditor)
{
    PickerHarness p(93);
    struct Case
    {
        int width, height;
        R painted; // within the 190 x 80 box
    };
    const Case cases[] = {
        {40, 20, {15, 0, 160, 80}},  // small: enlarged
        {380, 40, {0, 0, 190, 20}},  // wide: at the top, not in the middle
        {100, 400, {85, 0, 20, 80}}, // tall: centred across
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + "x" + juce::String(c.height));
        struct Red : juce::Component
        {
            void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::red); }
        } editor;
        editor.setSize(c.width, c.height);
        SAboutInfo info;
        info.wrappedDescription = p.h.description;
        Nelvo::CInfoComponent panel(*p.bar, info, &editor);
        panel.setSize(210, 716);
        const auto picture = panel.wrappedEditorImage.createComponentSnapshot(
            panel.wrappedEditorImage.getLocalBounds());
        R red;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                if (const auto pixel = picture.getPixelAt(x, y); pixel.getRed() > 200 && pixel.getGreen() < 60)
                    red = red.isEmpty() ? R(x, y, 1, 1) : red.getUnion(R(x, y, 1, 1));
        EXPECT_NEAR(red.getX(), c.painted.getX(), 1);
        EXPECT_NEAR(red.getY(), c.painted.getY(), 1);
        EXPECT_NEAR(red.getWidth(), c.painted.getWidth(), 1);
        EXPECT_NEAR(red.getHeight(), c.painted.getHeight(), 1);
    }
}

// The window has no title bar: opened near a screen edge, or switched to the wider view there, it
// stays wholly on the screen.
TEST(PickerGeometry, TheWindowStaysOnTheScreen)
{
    PickerHarness p(94);
    p.Fill(10);
    auto& picker = p.MakePicker();
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    struct Case
    {
        std::uint8_t mode;
        juce::Point<int> anchor;
        bool toggle;
    };
    const Case cases[] = {
        {1, {330, 512}, true},                                  // internal view at the left edge, then database view
        {0, {100, 512}, false},                                 // database view left of the screen
        {0, {screen.getRight() - 40, 512}, false},              // right of it
        {0, {640, 40}, false},                                  // above it
        {1, {screen.getRight() - 330, screen.getBottom() - 40}, true}, // bottom right, then database view
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.anchor.toString());
        p.h.filter.mode = c.mode;
        picker.open(c.anchor, false, false);
        EXPECT_TRUE(screen.contains(picker.getScreenBounds())) << picker.getScreenBounds().toString();
        if (c.toggle)
        {
            picker.toggleInternalBankView();
            EXPECT_EQ(picker.getWidth(), 1078);
            EXPECT_TRUE(screen.contains(picker.getScreenBounds())) << picker.getScreenBounds().toString();
        }
        picker.setVisible(false);
    }
}

// A presets file without tag groups shows the hint; the first group added takes its place at once,
// and the header follows.
TEST(PickerGeometry, TagGroupHintAndHeaderFollowTheGroups)
{
    PickerHarness p(95);
    auto& picker = p.MakePicker();
    picker.restoreLayout();
    picker.restoreSelections();
    auto& groups = *picker.tagGroupsComponent;
    DbError error;
    for (const char* sql : {"DELETE FROM Tags", "DELETE FROM TagGroups"})
        ASSERT_TRUE(p.bar->GetDb().Execute(sql, error)) << error.ToString();
    p.bar->tagGroups->Refresh();
    ASSERT_TRUE(p.bar->tagGroups->Rows.empty());
    EXPECT_TRUE(groups.hintLabel.isVisible());
    groups.setSize(groups.getWidth(), groups.headerHeight); // collapsed: the header summarises
    EXPECT_EQ(groups.headerLabel.getText(), "No group");

    ASSERT_TRUE(p.bar->tagGroups->Insert(false, std::nullopt, "Mood", error)) << error.ToString();
    EXPECT_FALSE(groups.hintLabel.isVisible());
    EXPECT_EQ(groups.headerLabel.getText(), "All groups");
    EXPECT_EQ(groups.constrainer.getMaximumHeight(), 22 + groups.headerHeight);
}

TEST(PickerGeometry, CountLineOfOnePreset)
{
    PickerHarness p(96);
    p.Fill(1);
    auto& picker = p.MakePicker();
    picker.restoreSelections();
    EXPECT_EQ(picker.presetsChooser->statusBar.getText(), "1 preset (0 selected)");
}
