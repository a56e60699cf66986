// The presets list: the tool tip read from a small presets file (and what a failing read leaves
// of it), the painted colour bar, search highlights, rating hearts and program numbers, and the
// drag description.
#include "TempFolder.h"
#include "LogCapture.h"
#include "NelvoDb.h"
#include "NelvoLookAndFeel.h"
#include "PickerTestEnvironment.h"
#include "PresetsChooser.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace presets_chooser_test
{
// instance is passed both to the chooser and to LogCapture, so the capture sees the chooser's log
// lines.
constexpr std::uint16_t instance = 7;
constexpr int cellW = 160;
constexpr int cellH = 22;
const juce::Colour background(0xff202020);

// A presets file with three presets:
//   1 "Pad"   tags Bass, Synth (Category) and Rock (Genre); authors Bob, Alice; bank Mine;
//             comment "Warm"; imported by the current user at 2021-03-04 17:05:09 UTC
//   2 "Lead"  one author (Alice), nothing else
//   3 "Keys"  no tags, authors or banks
class PresetsDb : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Times show in UTC here; the zone the test found is restored at its end.
        if (const char* zone = std::getenv("TZ"))
            zoneBefore = zone;
        setenv("TZ", "UTC", 1);
        tzset();
        // The database lives in the fixture's temporary folder, so each test starts from a new
        // file.
        db = std::make_unique<Nelvo::NelvoDb>((folder / "Presets.NelvotrixPresets").string());
        DbError error;
        DbError commitError;
        ASSERT_TRUE(db->Open("test@ABCD", {}, error)) << error.ToString();
        // The user and machine names given here make up the by: line that the tool tips show under
        // Imported.
        ASSERT_TRUE(db->CreateInitialDatabase("ABCD", "1094861636", "ABCD", "tester", "machine", "DE",
                                              "1614877509", error, commitError))
            << error.ToString() << commitError.ToString();

        long long category = 0, genre = 0, bass = 0, synth = 0, rock = 0, bob = 0, alice = 0, bank = 0;
        ASSERT_TRUE(db->InsertTagGroup("Category", error, true, std::nullopt, &category)) << error.ToString();
        ASSERT_TRUE(db->InsertTagGroup("Genre", error, true, std::nullopt, &genre)) << error.ToString();
        // Tags and authors go in out of name order, yet the tool tip lists them sorted by name, so
        // the listing does not follow insertion order.
        ASSERT_TRUE(db->InsertTag("Synth", category, error, true, std::nullopt, &synth)) << error.ToString();
        ASSERT_TRUE(db->InsertTag("Bass", category, error, true, std::nullopt, &bass)) << error.ToString();
        ASSERT_TRUE(db->InsertTag("Rock", genre, error, true, std::nullopt, &rock)) << error.ToString();
        ASSERT_TRUE(db->InsertAuthorIfMissing("Bob", &bob, error)) << error.ToString();
        ASSERT_TRUE(db->InsertAuthorIfMissing("Alice", &alice, error)) << error.ToString();
        ASSERT_TRUE(db->InsertBank("Mine", &bank, error, db->CurrentUser.ID, 1614877509, true, 0))
            << error.ToString();

        const std::uint8_t data[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        for (const char* name : {"Pad", "Lead", "Keys"})
        {
            long long id = 0;
            // presets keeps the ids the database assigned, in insertion order, so presets[0] is
            // Pad.
            ASSERT_TRUE(db->InsertPreset(name, static_cast<std::int64_t>(std::hash<std::string>()(name)),
                                         data, 8, error, db->CurrentUser.ID, 1614877509, &id))
                << error.ToString();
            presets.emplace_back(id, name);
        }
        const long long pad = presets[0].ID;
        for (const long long tag : {synth, bass, rock})
            ASSERT_TRUE(db->InsertPresetTag(pad, tag, error)) << error.ToString();
        ASSERT_TRUE(db->InsertPresetAuthor(pad, bob, error)) << error.ToString();
        ASSERT_TRUE(db->InsertPresetAuthor(pad, alice, error)) << error.ToString();
        ASSERT_TRUE(db->InsertPresetAuthor(presets[1].ID, alice, error)) << error.ToString();
        ASSERT_TRUE(db->InsertBankPreset(bank, 0, pad, true, error)) << error.ToString();
        ASSERT_TRUE(db->UpdateTextColumn("Presets", "Comment", std::optional<std::string_view>("Warm"), {pad},
                                         error, 106, "ID"))
            << error.ToString();
        // Tag groups are read after all inserts, so the list holds both groups the chooser needs
        // to name tags.
        ASSERT_TRUE(db->SelectTagGroups(tagGroups, error)) << error.ToString();
    }

    void TearDown() override
    {
        // The chooser is dropped before the database because it holds a raw pointer to it; the
        // time zone is restored last.
        chooser.reset();
        db.reset();
        if (zoneBefore)
            setenv("TZ", zoneBefore->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    PresetsChooser& makeChooser(std::vector<Nelvo::CDbPreset>* rows)
    {
        // Each call replaces the previous chooser. The chooser gets pointers to the fixture's tag
        // groups, colour maps and rating images, so these must be filled before painting and must
        // outlive it.
        chooser = std::make_unique<PresetsChooser>(
            instance, "PresetsChooser", rows, std::set<std::uint64_t>(), std::nullopt, db.get(), &tagGroups,
            &colorItems, &itemColors, &ratingImages, false);
        return *chooser;
    }

    std::string tip(int cell) { return chooser->getTooltipForCell(cell).toStdString(); }

    nelvo::test::TempFolder temp;
    std::filesystem::path folder = temp.path();
    std::optional<std::string> zoneBefore;
    std::unique_ptr<Nelvo::NelvoDb> db;
    std::vector<Nelvo::CDbPreset> presets;
    std::vector<Nelvo::CDbTagGroup> tagGroups;
    PresetsChooser::PresetColorItems colorItems;
    PresetsChooser::ItemColors itemColors;
    Nelvo::RatingImages ratingImages;
    std::unique_ptr<PresetsChooser> chooser;
};

const std::string imported = "\n\nImported:\nby: tester@machine\nat: 2021-03-04 17:05:09";

TEST_F(PresetsDb, ToolTipsListTagsByGroupAuthorsBanksCommentAndImport)
{
    makeChooser(&presets);
    // A group with two tags gets an s appended to its heading, hence Categorys, while a group with
    // a single tag does not; likewise Authors against Author for Lead.
    EXPECT_EQ(tip(0), "Pad\n\nCategorys:\nBass,\nSynth\n\nGenre:\nRock\n\nAuthors:\nAlice,\nBob\n\nBank:"
                      "\nMine\n\nComment:\nWarm"
                          + imported);
    EXPECT_EQ(tip(1), "Lead\n\nAuthor:\nAlice" + imported);
    // Keys has nothing but its import, so only the name and the Imported section remain; cells 3
    // and -1 lie outside the list and give empty text.
    EXPECT_EQ(tip(2), "Keys" + imported);
    EXPECT_EQ(tip(3), "");
    EXPECT_EQ(tip(-1), "");

    // Tags of a group that is not in the list are left out.
    tagGroups.erase(tagGroups.begin());
    // Erasing the first entry removes Category, so Bass and Synth disappear while Genre stays.
    EXPECT_EQ(tip(0),
              "Pad\n\nGenre:\nRock\n\nAuthors:\nAlice,\nBob\n\nBank:\nMine\n\nComment:\nWarm" + imported);
}

TEST_F(PresetsDb, AFailingTagsQueryLeavesTheRestAndLogsOneError)
{
    makeChooser(&presets);
    LogCapture log(instance);
    // Dropping the view makes SelectTagsForPreset fail on the next tool tip.
    ASSERT_EQ(sqlite3_exec(db->Handle, "DROP VIEW V_TagsForPreset", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(tip(0), "Pad\n\nAuthors:\nAlice,\nBob\n\nBank:\nMine\n\nComment:\nWarm" + imported);
    // Exactly one line must be logged at level 50, and it must begin with the prefix naming the
    // method and the failing call; rfind at position 0 tests for that prefix.
    const auto errors = log.TextsAt(50);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(
        errors[0].rfind(
            "In 'PresetsChooser::getTooltipForCell' 'SelectTagsForPreset' failed with the following error: ",
            0),
        0u)
        << errors[0];
}

TEST_F(PresetsDb, ProgramsOfTheWrappedPlugInHaveNoToolTip)
{
    // Id 0 marks a program of the wrapped plug-in; whether or not it has a name, it gets no tool
    // tip.
    std::vector<Nelvo::CDbPreset> programs{Nelvo::CDbPreset(0, "Init"), Nelvo::CDbPreset(0, "")};
    makeChooser(&programs);
    EXPECT_EQ(tip(0), "");
    EXPECT_EQ(tip(1), "");
}

class PresetCells : public PresetsDb
{
public:
    juce::Image paint(int cell)
    {
        // Unlike the choosers' helper, this sets no outline colour and always paints the cell
        // unselected.
        chooser->setColour(juce::ListBox::backgroundColourId, background);
        chooser->getTable().setColour(juce::ListBox::textColourId, juce::Colours::white);
        juce::Image image(juce::Image::ARGB, cellW, cellH, true);
        juce::Graphics g(image);
        chooser->paintCell(cell, g, cellW, cellH, false);
        return image;
    }

    static bool anyPixelDiffers(const juce::Image& image, int x0, int x1, juce::Colour colour)
    {
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < cellH - 1; ++y)
                if (image.getPixelAt(x, y) != colour)
                    return true;
        return false;
    }

    static int width(const juce::String& text)
    {
        // Text widths are measured with a 12-point font and rounded up, so the pixel positions
        // below assume the chooser draws names in that font.
        return static_cast<int>(std::ceil(juce::Font(12.0f).getStringWidthFloat(text)));
    }
};

TEST_F(PresetCells, SearchHighlightsEveryOccurrenceByCase)
{
    std::vector<Nelvo::CDbPreset> rows{Nelvo::CDbPreset(1, "Abcab"), Nelvo::CDbPreset(2, "aaa")};
    auto& c = makeChooser(&rows);
    const auto same = c.findColour(Nelvo::NelvoLookAndFeel::presetNameMarkColourId);
    const auto other = c.findColour(Nelvo::NelvoLookAndFeel::presetNameOtherMarkColourId);

    c.setSearchText("ab");
    auto image = paint(0);
    // "Ab" at 0 differs in case, "ab" at 3 agrees; each starts after the width of the bytes before it.
    EXPECT_EQ(image.getPixelAt(1, 4), other);
    EXPECT_EQ(image.getPixelAt(width("Ab") + 1, 4), other);
    EXPECT_EQ(image.getPixelAt(width("Abc") + 1, 4), same);
    EXPECT_EQ(image.getPixelAt(width("Abc") + width("ab") + 1, 4), same);
    // Row 3 is still background, so the marks start at row 4.
    EXPECT_EQ(image.getPixelAt(1, 3), background);

    // Overlapping occurrences: "aa" at 0 and at 1.
    c.setSearchText("aa");
    image = paint(1);
    // The mark reaches width("a") + width("aa") + 1, the end of the occurrence at 1, and is gone
    // two pixels further on.
    EXPECT_EQ(image.getPixelAt(1, 4), same);
    EXPECT_EQ(image.getPixelAt(width("a") + width("aa") + 1, 4), same);
    EXPECT_EQ(image.getPixelAt(width("a") + width("aa") + 3, 4), background);

    // Only A to Z are lowered.
    c.setSearchText("\xC3\x84"
                    "X");
    // The two non-ASCII bytes pass through unchanged; only the final X changes.
    EXPECT_EQ(c.searchTextLower, "\xC3\x84"
                                 "x");
}

TEST_F(PresetCells, RatingHeartsAndProgramNumbersAtTheRight)
{
    std::vector<Nelvo::CDbPreset> rows{Nelvo::CDbPreset(1, "Rated"), Nelvo::CDbPreset(2, "Unrated")};
    rows[0].Rating = 3;
    makeChooser(&rows);
    // Rating 3 draws a heart within the last 13 columns before the 2 rightmost, with nothing
    // between cellW - 40 and there; an unrated preset draws nothing in its right 40 columns.
    EXPECT_TRUE(anyPixelDiffers(paint(0), cellW - 13, cellW - 2, background));
    EXPECT_FALSE(anyPixelDiffers(paint(0), cellW - 40, cellW - 13, background));
    EXPECT_FALSE(anyPixelDiffers(paint(1), cellW - 40, cellW - 1, background));
    // Painting a rated preset leaves ratingImages[3] valid.
    EXPECT_TRUE(ratingImages[3].isValid());

    std::vector<Nelvo::CDbPreset> programs{Nelvo::CDbPreset(0, ""), Nelvo::CDbPreset(0, "Init")};
    makeChooser(&programs);
    // "1" at the right of a program without a name, nothing else.
    auto image = paint(0);
    // Cell 0 shows 1, right-aligned with a 2-pixel margin, and nothing else: no name and no strip.
    EXPECT_TRUE(anyPixelDiffers(image, cellW - width("1") - 2, cellW - 1, background));
    EXPECT_FALSE(anyPixelDiffers(image, 0, cellW - width("1") - 2, background));
}

TEST_F(PresetCells, ColourBarsFromTheMaps)
{
    std::vector<Nelvo::CDbPreset> rows{Nelvo::CDbPreset(1, "Mapped"), Nelvo::CDbPreset(2, "Uncoloured"),
                                       Nelvo::CDbPreset(0, "Program")};
    // colorItems maps a preset id to an item and itemColors maps an item to a colour. Preset 1
    // reaches green through item 100, while preset 2's item 101 has no colour.
    colorItems = {{1, 100}, {2, 101}};
    itemColors = {{100, juce::Colour(0xff00ff00)}};
    auto& c = makeChooser(&rows);
    EXPECT_NE(paint(0).getPixelAt(2, 10), juce::Colour(0xff00ff00));
    c.displayColors = true;
    EXPECT_EQ(paint(0).getPixelAt(2, 10), juce::Colour(0xff00ff00));
    // No coloured item, or a program: the strip is painted in the background colour, and the name
    // still begins after its place.
    for (const int cell : {1, 2})
    {
        // These checks run with displayColors on.
        const auto image = paint(cell);
        EXPECT_EQ(image.getPixelAt(2, 10), background);
        EXPECT_FALSE(anyPixelDiffers(image, 0, 8, background));
        EXPECT_TRUE(anyPixelDiffers(image, 8, 20, background));
    }
}

TEST_F(PresetCells, DragDescriptionIsTheSelectedRowsAndTheStatusBarIsAStripAlongTheBottomEdge)
{
    auto& c = makeChooser(&presets);
    // An empty selection gives an empty array rather than void, and the array lists the selected
    // cell indices.
    EXPECT_EQ(juce::JSON::toString(c.getDragSourceDescriptionForCells({}), true), "[]");
    EXPECT_EQ(juce::JSON::toString(c.getDragSourceDescriptionForCells({0, 2}), true), "[0, 2]");

    c.setBounds(0, 0, 400, 200);
    EXPECT_EQ(c.statusBar.getName(), "PresetChooserStatusBar");
    // On a 400 by 200 chooser the status bar takes the bottom 10 pixels and the table the 190
    // above it.
    EXPECT_EQ(c.statusBar.getBounds(), juce::Rectangle<int>(0, 190, 400, 10));
    EXPECT_EQ(c.getTable().getBounds(), juce::Rectangle<int>(0, 0, 400, 190));
    bool clicks = true;
    bool childClicks = true;
    // Both flags start true, so the check proves that getInterceptsMouseClicks turned them off.
    c.statusBar.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks || childClicks);
}
} // namespace presets_chooser_test
