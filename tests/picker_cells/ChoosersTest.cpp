// The five filter choosers: tool-tip texts and drag descriptions over small record sets, and
// what a painted cell shows: strip colours, the darker background of built-in rows, the
// background by state and where the name may begin.
#include "AuthorsChooser.h"
#include "BanksChooser.h"
#include "ChooserCellLayout.h"
#include "NelvoLookAndFeel.h"
#include "PickerTestEnvironment.h"
#include "RatingsChooser.h"
#include "TagGroupsChooser.h"
#include "TagsChooser.h"

#include <gtest/gtest.h>

namespace
{
// Every painted test cell has this size. AnyPixelDiffers stops one row short of cellH so the
// bottom grid line never counts, and callers pass cellW - 1 as the right end so the right grid
// line is left out too.
constexpr int cellW = 140;
constexpr int cellH = 22;
// The choosers get this background before painting. A pixel still in this colour means nothing was
// drawn there, which is how the strip and count checks below find where drawing begins.
const juce::Colour background(0xff336699);

// Sets the chooser's background and its table's text and outline colours before each paint, so
// results do not depend on the look-and-feel. The image starts fully transparent, so every checked
// pixel comes from paintCell.
template <typename Chooser>
juce::Image PaintCell(Chooser& chooser, int cell, bool selected = false)
{
    chooser.setColour(juce::ListBox::backgroundColourId, background);
    chooser.getTable().setColour(juce::ListBox::textColourId, juce::Colours::white);
    chooser.getTable().setColour(juce::ListBox::outlineColourId, juce::Colours::black);
    juce::Image image(juce::Image::ARGB, cellW, cellH, true);
    juce::Graphics g(image);
    chooser.paintCell(cell, g, cellW, cellH, selected);
    return image;
}

// Whether any pixel in columns [x0, x1) above the grid line differs from colour.
bool AnyPixelDiffers(const juce::Image& image, int x0, int x1, juce::Colour colour)
{
    for (int x = x0; x < x1; ++x)
        for (int y = 0; y < cellH - 1; ++y)
            if (image.getPixelAt(x, y) != colour)
                return true;
    return false;
}

// The tool-tip cases show these creation fields for group 101 but give group -1 no Created
// section.
Nelvo::CDbTagGroup Group(long long id, const char* name, long long tags,
                         std::optional<std::int32_t> color = {})
{
    Nelvo::CDbTagGroup group(id, name);
    group.TagsCount = tags;
    group.Color = color;
    group.CreateUser = "Ann";
    group.CreatedAtLocalTime = "2021-03-04 17:05:09";
    return group;
}

// In the tool tips, tags -101 and 0 leave out their Created section, while tags 101001 and 5 show
// it.
Nelvo::CDbTag Tag(long long id, const char* name, long long groupId, long long presets)
{
    Nelvo::CDbTag tag(id, name);
    tag.TagGroupID = groupId;
    tag.PresetsCount = presets;
    tag.CreateUser = "Ben";
    tag.CreatedAtLocalTime = "2022-01-02 03:04:05";
    return tag;
}

TEST(Choosers, ToolTips)
{
    std::vector<Nelvo::CDbTagGroup> groups{Group(-1, "Category", 3), Group(101, "Mood", 0)};
    TagGroupsChooser groupsChooser(&groups);

    std::vector<Nelvo::CDbTag> tags{Tag(-101, "Bass", -1, 7), Tag(101001, "Dark", 101, 2),
                                    Tag(0, "<no Mood>", 101, 5), Tag(5, "Lost", 999, 1)};
    TagsChooser tagsChooser(&tags);
    tagsChooser.tagGroups = &groups;

    // SRating(0, 4) shows as unrated, rating 3 as three stars and SRating(5) as favorite; cell 3,
    // one past the end, gives empty text.
    std::vector<Nelvo::SRating> ratings{Nelvo::SRating(0, 4), Nelvo::SRating(3), Nelvo::SRating(5)};
    RatingsChooser ratingsChooser(&ratings);

    // Author 0 shows only its name, with its comment left out. For the others empty parts are
    // skipped, so author 2's full name is just the middle name and no Company or Comment section
    // appears.
    std::vector<Nelvo::CDbAuthor> authors(3);
    authors[0] = Nelvo::CDbAuthor(0, "<no author>");
    authors[0].Comment = "not shown";
    authors[1] = Nelvo::CDbAuthor(1, "Jo");
    authors[1].FirstName = "Joanna";
    authors[1].LastName = "Smith";
    authors[1].Company = "Acme";
    authors[1].Comment = "Pads";
    authors[1].CreateUser = "Ann";
    authors[1].CreatedAtLocalTime = "2020-05-06 07:08:09";
    authors[2] = Nelvo::CDbAuthor(2, "Kim");
    authors[2].MiddleName = "K.";
    authors[2].CreateUser = "Ann";
    authors[2].CreatedAtLocalTime = "t";
    AuthorsChooser authorsChooser(&authors);

    // Bank 100001 lists its import under Created, while banks 100000 and 3 list it under Imported;
    // bank 0 shows only its name.
    std::vector<Nelvo::CDbBank> banks(4);
    banks[0] = Nelvo::CDbBank(0, "<no bank>");
    banks[1] = Nelvo::CDbBank(100001, "Mine");
    banks[1].ImportUser = "Ann";
    banks[1].ImportedAtLocalTime = "t1";
    banks[2] = Nelvo::CDbBank(100000, "Factory");
    banks[2].AuthorName = "Jo";
    banks[2].Comment = "Old";
    banks[2].ImportUser = "Ben";
    banks[2].ImportedAtLocalTime = "t2";
    banks[3] = Nelvo::CDbBank(3, "Plain");
    banks[3].ImportUser = "Ben";
    banks[3].ImportedAtLocalTime = "t3";
    BanksChooser banksChooser(&banks);

    // Each case asks one chooser for one cell through the CellTableModel interface; cell -1 and
    // cells past the end must give empty text.
    const struct
    {
        CellTableModel& chooser;
        int cell;
        const char* text;
    } cases[] = {
        {groupsChooser, 0, "Category\n\nNo of tags:\n3"},
        {groupsChooser, 1, "Mood\n\nNo of tags:\n0\n\nCreated:\nby: Ann\nat: 2021-03-04 17:05:09"},
        {groupsChooser, 2, ""},
        {groupsChooser, -1, ""},
        {tagsChooser, 0, "Bass\n\nTag group:\nCategory\n\nNo of presets:\n7"},
        {tagsChooser, 1,
         "Dark\n\nTag group:\nMood\n\nNo of presets:\n2\n\nCreated:\nby: Ben\nat: 2022-01-02 03:04:05"},
        {tagsChooser, 2, "<no Mood>\n\nTag group:\nMood\n\nNo of presets:\n5"},
        {tagsChooser, 3,
         "Lost\n\nTag group:\n???\n\nNo of presets:\n1\n\nCreated:\nby: Ben\nat: 2022-01-02 03:04:05"},
        {ratingsChooser, 0, "unrated"},
        {ratingsChooser, 1, "***"},
        {ratingsChooser, 2, "favorite"},
        {ratingsChooser, 3, ""},
        {authorsChooser, 0, "<no author>"},
        {authorsChooser, 1,
         "Jo\n\nFull name:\nJoanna Smith\n\nCompany:\nAcme\n\nComment:\nPads\n\nCreated:\nby: Ann\nat: "
         "2020-05-06 07:08:09"},
        {authorsChooser, 2, "Kim\n\nFull name:\nK.\n\nCreated:\nby: Ann\nat: t"},
        {banksChooser, 0, "<no bank>"},
        {banksChooser, 1, "Mine\n\nCreated:\nby: Ann\nat: t1"},
        {banksChooser, 2, "Factory\n\nAuthor:\nJo\n\nComment:\nOld\n\nImported:\nby: Ben\nat: t2"},
        {banksChooser, 3, "Plain\n\nImported:\nby: Ben\nat: t3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.chooser.getTooltipForCell(c.cell).toStdString(), c.text) << "cell " << c.cell;
}

TEST(Choosers, DragDescriptions)
{
    std::vector<Nelvo::CDbTagGroup> groups{Group(-1, "Category", 3), Group(101, "Mood", 0)};
    TagGroupsChooser groupsChooser(&groups);
    std::vector<Nelvo::CDbTag> tags{Tag(0, "<no Mood>", 101, 5), Tag(101001, "Dark", 101, 2),
                                    Tag(101002, "Deep", 101, 2)};
    TagsChooser tagsChooser(&tags);

    // Prints a description as JSON, or as void when the chooser returned an empty var, which marks
    // the cells as not draggable.
    const auto text = [](const juce::var& v)
    { return v.isVoid() ? std::string("void") : juce::JSON::toString(v, true).toStdString(); };
    // The array holds the cell index 1, not the group id 101; selecting two groups gives void.
    EXPECT_EQ(text(groupsChooser.getDragSourceDescriptionForCells({1})), "[1]");
    EXPECT_EQ(text(groupsChooser.getDragSourceDescriptionForCells({0, 1})), "void");

    // A tag can be dragged only while exactly one tag group is selected, and never the pseudo tag.
    EXPECT_EQ(text(tagsChooser.getDragSourceDescriptionForCells({1})), "void");
    // With the flag set only a single real tag drags: cell 0 holds tag 0, the pseudo tag, and two
    // cells give void.
    tagsChooser.oneTagGroupSelected = true;
    EXPECT_EQ(text(tagsChooser.getDragSourceDescriptionForCells({1})), "[1]");
    EXPECT_EQ(text(tagsChooser.getDragSourceDescriptionForCells({0})), "void");
    EXPECT_EQ(text(tagsChooser.getDragSourceDescriptionForCells({1, 2})), "void");

    // The others carry nothing, so their cells cannot be dragged.
    std::vector<Nelvo::CDbBank> banks{Nelvo::CDbBank(1, "B")};
    BanksChooser banksChooser(&banks);
    EXPECT_EQ(text(banksChooser.getDragSourceDescriptionForCells({0})), "void");
}

TEST(Choosers, BuiltInRowsAreDarkerAndTagGroupsSelectInCadetBlue)
{
    std::vector<Nelvo::CDbTagGroup> groups{Group(-1, "Category", 3), Group(101, "Mood", 0)};
    TagGroupsChooser groupsChooser(&groups);
    // Group -1 is built in, so its background is darkened: 51, 102 and 153 times about 0.95 give
    // 48, 97 and 145. Group 101 keeps the plain background.
    EXPECT_EQ(PaintCell(groupsChooser, 0).getPixelAt(70, 1), juce::Colour(48, 97, 145));
    EXPECT_EQ(PaintCell(groupsChooser, 1).getPixelAt(70, 1), background);
    // A selected built-in group shows cadet blue instead of its darker background.
    EXPECT_EQ(PaintCell(groupsChooser, 0, true).getPixelAt(70, 1), juce::Colour(0xff5f9ea0));
    // The darkening keeps alpha: 0x80 stays, while 255 in each channel drops to 0xf2, that is 242.
    EXPECT_EQ(ChooserCellLayout::darkenForBuiltIn(juce::Colour(0x80ffffffu)), juce::Colour(0x80f2f2f2u));

    std::vector<Nelvo::CDbTag> tags{Tag(-101, "Bass", -1, 7), Tag(3, "Mine", 101, 1)};
    TagsChooser tagsChooser(&tags);
    EXPECT_EQ(PaintCell(tagsChooser, 0).getPixelAt(70, 1), juce::Colour(48, 97, 145));
    EXPECT_EQ(PaintCell(tagsChooser, 1).getPixelAt(70, 1), background);
    // Grid lines at the bottom and right.
    EXPECT_EQ(PaintCell(tagsChooser, 1).getPixelAt(70, cellH - 1), juce::Colours::black);
    EXPECT_EQ(PaintCell(tagsChooser, 1).getPixelAt(cellW - 1, 5), juce::Colours::black);
}

TEST(Choosers, StripsAndWhereTheNameBegins)
{
    std::vector<Nelvo::CDbTagGroup> groups{Group(101, "Mood", 0), Group(102, "Era", 4, 0xff00ff00)};
    TagGroupsChooser groupsChooser(&groups);
    // Without a colour the strip's place stays empty and the name begins at 8.
    auto image = PaintCell(groupsChooser, 0);
    // Columns 0 to 7 stay background and text appears from column 8 on, so the strip keeps its
    // width even when empty.
    EXPECT_FALSE(AnyPixelDiffers(image, 0, 8, background));
    EXPECT_TRUE(AnyPixelDiffers(image, 8, 16, background));
    image = PaintCell(groupsChooser, 1);
    // The strip fills columns 0 to 5 from the top row down to cellH - 2; column 6 is background
    // again.
    EXPECT_EQ(image.getPixelAt(0, 0), juce::Colour(0xff00ff00));
    EXPECT_EQ(image.getPixelAt(5, cellH - 2), juce::Colour(0xff00ff00));
    EXPECT_EQ(image.getPixelAt(6, 10), background);
    // With counts shown, "4" stands at the right.
    EXPECT_FALSE(AnyPixelDiffers(image, 110, cellW - 1, background));
    groupsChooser.displayCounts = true;
    EXPECT_TRUE(AnyPixelDiffers(PaintCell(groupsChooser, 1), 120, cellW - 1, background));

    auto tag = Tag(3, "Mine", 101, 1);
    // The group colour fills the first strip. The tag's own colour shows in a second strip from
    // column 8, but only once displayColors is set.
    tag.TagGroupColor = 0xffff0000;
    tag.Color = 0xff0000ff;
    std::vector<Nelvo::CDbTag> tags{tag, Tag(4, "Bare", 101, 1)};
    TagsChooser tagsChooser(&tags);
    image = PaintCell(tagsChooser, 0);
    EXPECT_EQ(image.getPixelAt(2, 10), juce::Colour(0xffff0000));
    EXPECT_EQ(image.getPixelAt(8, 10), background);
    tagsChooser.displayColors = true;
    image = PaintCell(tagsChooser, 0);
    EXPECT_EQ(image.getPixelAt(8, 10), juce::Colour(0xff0000ff));
    // Two strip places even for a tag without colours: the name begins at 14.
    image = PaintCell(tagsChooser, 1);
    // Columns 0 to 13 stay background, 6 more than for a group, because two strip places come
    // before the name.
    EXPECT_FALSE(AnyPixelDiffers(image, 0, 14, background));
    EXPECT_TRUE(AnyPixelDiffers(image, 14, 22, background));

    std::vector<Nelvo::CDbAuthor> authors{Nelvo::CDbAuthor(1, "Jo")};
    authors[0].Color = 0xffffff00;
    AuthorsChooser authorsChooser(&authors);
    // The author's strip is painted only with displayColors; before that, column 2 shows something
    // else.
    EXPECT_NE(PaintCell(authorsChooser, 0).getPixelAt(2, 10), juce::Colour(0xffffff00));
    authorsChooser.displayColors = true;
    EXPECT_EQ(PaintCell(authorsChooser, 0).getPixelAt(2, 10), juce::Colour(0xffffff00));

    // A virtual bank shows its "V", an imported one nothing at the right.
    std::vector<Nelvo::CDbBank> banks{Nelvo::CDbBank(100001, "Mine"), Nelvo::CDbBank(100000, "Factory")};
    BanksChooser banksChooser(&banks);
    // Bank 100001 draws within columns 120 to 138, while bank 100000 leaves columns 100 to 138
    // empty.
    EXPECT_TRUE(AnyPixelDiffers(PaintCell(banksChooser, 0), 120, cellW - 1, background));
    EXPECT_FALSE(AnyPixelDiffers(PaintCell(banksChooser, 1), 100, cellW - 1, background));
}

TEST(Choosers, RatingCellsShowTheHeartAtTheLeftAndTheCountAtTheRight)
{
    // images is handed over as a pointer, so it must outlive the painting; after rating 3 is
    // painted, images[3] holds a valid picture.
    Nelvo::RatingImages images;
    std::vector<Nelvo::SRating> ratings{Nelvo::SRating(0, 12), Nelvo::SRating(3, 1)};
    RatingsChooser chooser(&ratings);
    chooser.ratingImages = &images;
    auto image = PaintCell(chooser, 1);
    // Rating 3 draws its heart within columns 2 to 12. With counts off, nothing appears from
    // column 13 to the grid line; with displayCounts, cell 0's count 12 shows within columns 120
    // to 138.
    EXPECT_TRUE(AnyPixelDiffers(image, 2, 13, background));
    EXPECT_FALSE(AnyPixelDiffers(image, 13, cellW - 1, background));
    EXPECT_TRUE(images[3].isValid());
    chooser.displayCounts = true;
    EXPECT_TRUE(AnyPixelDiffers(PaintCell(chooser, 0), 120, cellW - 1, background));
}

TEST(Choosers, BackgroundByStateCurrentOverSelectedAndHover)
{
    std::vector<Nelvo::CDbTag> tags{Tag(1, "A", 101, 0), Tag(2, "B", 101, 0), Tag(3, "C", 101, 0)};
    // The table gets a size and updateContent before any mouse move, so the hit test in mouseMove
    // can find cells.
    CellTableEx<Nelvo::CDbTag> table("Tags", &tags, {}, 1);
    table.setBounds(0, 0, 280, 100);
    table.getTable().updateContent();
    const auto current = table.findColour(Nelvo::NelvoLookAndFeel::currentCellBackgroundColourId);
    const auto selected = table.findColour(Nelvo::NelvoLookAndFeel::selectedCellBackgroundColourId);
    // Both cells are painted selected, yet cell 1 shows the current-cell colour and cell 2 the
    // selected colour, so the current state outranks selection.
    EXPECT_EQ(PaintCell(table, 1, true).getPixelAt(70, 1), current);
    EXPECT_EQ(PaintCell(table, 2, true).getPixelAt(70, 1), selected);

    // The mouse over cell 1 (column 0, row 1) turns its colour into the contrasting variant.
    auto& cellTable = table.getTable();
    table.mouseMove(MakeMouseEvent(cellTable, {10, 30}, {}));
    ASSERT_EQ(table.getHoveredCell(), std::optional<std::size_t>(1));
    EXPECT_EQ(PaintCell(table, 1, true).getPixelAt(70, 1), current.contrasting(0.3f));
    // At y 90 the mouse is over no cell, which clears the hovered cell rather than keeping the
    // last one.
    table.mouseMove(MakeMouseEvent(cellTable, {10, 90}, {}));
    EXPECT_FALSE(table.getHoveredCell().has_value());
}
} // namespace
