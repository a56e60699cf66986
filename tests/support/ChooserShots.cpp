// nelvo-shot views of the preset picker's lists: the six choosers filled from a small presets
// file, every one in vertical and then in horizontal orientation.
#include "TempFolder.h"
#include "ChooserShots.h"

#include "AuthorsChooser.h"
#include "BanksChooser.h"
#include "CDbAuthorContainer.h"
#include "CDbBankContainer.h"
#include "CDbTagContainer.h"
#include "CDbTagGroupContainer.h"
#include "DbStatementSlot.h"
#include "NelvoDb.h"
#include "PresetsChooser.h"
#include "RatingsChooser.h"
#include "SharedLookAndFeel.h"
#include "TagGroupsChooser.h"
#include "TagsChooser.h"

#include <filesystem>
#include <unistd.h>

namespace nelvo::shot
{
namespace
{
// A presets file in a temporary folder with tag groups, tags, authors, banks and a few dozen
// rated and tagged presets, and the containers, lists and colour-bar maps the choosers show.
struct ChooserData
{
    ChooserData()
    {
        // The presets file lies in the temporary folder; folder was initialised from temp, which
        // is declared before it.
        db = std::make_unique<Nelvo::NelvoDb>((folder / "Shot.NelvotrixPresets").string());
        DbError error;
        DbError commitError;
        // Each call below reports into error or commitError, and neither is read.
        db->Open("shot@SHOT", {}, error);
        db->CreateInitialDatabase("SHOT", "1397247828", "SHOT", "musician", "studio", "DE", "1614877509",
                                  error, commitError);

        // InsertTagGroup writes each group's ID into these through its last argument; the tags
        // below use them as parents.
        long long category = 0, mood = 0, era = 0;
        db->InsertTagGroup("Category", error, true, std::nullopt, &category);
        // Only the second group gets a colour; the other two pass std::nullopt.
        db->InsertTagGroup("Mood", error, false, static_cast<std::int32_t>(0xff2e8b57), &mood);
        db->InsertTagGroup("Era", error, false, std::nullopt, &era);
        std::vector<long long> tagIds;
        // Eight tags: five in the first group, two in the second, one in the third.
        const std::pair<const char*, long long> tags[] = {
            {"Bass", category},    {"Lead", category}, {"Pad", category}, {"Keys", category},
            {"Strings", category}, {"Dark", mood},     {"Bright", mood},  {"Eighties", era}};
        for (const auto& [name, group] : tags)
        {
            long long id = 0;
            db->InsertTag(name, group, error, group < 0, std::nullopt, &id);
            tagIds.push_back(id);
        }
        long long alice = 0, bob = 0, bank = 0, favourites = 0;
        db->InsertAuthorIfMissing("Alice Wonder", &alice, error);
        db->InsertAuthorIfMissing("Bob", &bob, error);
        db->InsertBank("/home/musician/Banks/Factory.fxb", &bank, error, db->CurrentUser.ID, 1614877509,
                       false, alice);
        db->InsertBank("My favourites", &favourites, error, db->CurrentUser.ID, 1614877609, true, 0);

        const char* names[] = {
            "Warm Pad",   "Acid Bass",    "Glass Keys",     "Big Lead",    "Soft Strings", "Sub Bass",
            "Dark Drone", "Bright Pluck", "Eighties Brass", "Choir",       "Bell Pad",     "Wobble Bass",
            "Organ",      "Saw Lead",     "Analog Strings", "Noise Sweep", "Tape Keys",    "Pad Abcab"};
        // Every preset gets the same eight zero bytes as data.
        const std::uint8_t data[8] = {};
        int n = 0;
        for (const char* name : names)
        {
            long long id = 0;
            // Preset n gets the number 1000 + n and a time one second later than the previous
            // preset.
            db->InsertPreset(name, 1000 + n, data, 8, error, db->CurrentUser.ID, 1614877509 + n, &id);
            // The tags cycle through all eight. For example, preset 9, "Choir", gets tagIds[1],
            // "Lead".
            db->InsertPresetTag(id, tagIds[static_cast<std::size_t>(n) % tagIds.size()], error);
            // Presets 0, 3, 6 and so on go to the second author inserted, the rest to the first.
            db->InsertPresetAuthor(id, n % 3 == 0 ? bob : alice, error);
            // Even n goes into the first bank and odd n into the second, nine presets each.
            db->InsertBankPreset(n % 2 == 0 ? bank : favourites, 0, id, true, error);
            // Ratings cycle from 0 to 5, so preset 7 gets 1 and each rating ends with three of the
            // eighteen presets.
            db->UpdateUInt8Column("Presets", "Rating", static_cast<std::uint8_t>(n % 6), {id}, error, "ID");
            ++n;
        }

        // The containers are built and refreshed after every insert, so their rows include all of
        // them.
        tagGroups = std::make_unique<Nelvo::CDbTagGroupContainer>(*db);
        tagContainer = std::make_unique<Nelvo::CDbTagContainer>(*db);
        authors = std::make_unique<Nelvo::CDbAuthorContainer>(*db);
        banks = std::make_unique<Nelvo::CDbBankContainer>(*db);
        tagGroups->Refresh();
        tagContainer->Refresh();
        authors->Refresh();
        banks->Refresh();
        // The colours are set after Refresh; the map below takes only author rows whose Color is
        // set.
        authors->SetColor(1, static_cast<std::int32_t>(0xffffa500), true);
        banks->SetColor(2, static_cast<std::int32_t>(0xff4169e1), true);

        // Six rating entries, 0 to 5, each with the count 3 that the loop above gives them.
        for (int r = 0; r <= 5; ++r)
            ratings.emplace_back(r, 3);
        std::optional<std::size_t> current;
        db->SelectPresets(presets, {}, false, {}, {}, false, current, error, 0, "", {}, {});
        db->SelectPresetsForColoring(SlotSelectPresetsForColoringAuthors, presetColorItems, error);
        // itemColors is keyed by author ID, and the ARGB integer is read as a juce::Colour.
        for (const auto& author : authors->Rows)
            if (author.Color.has_value())
                itemColors[author.ID] = juce::Colour(static_cast<juce::uint32>(*author.Color));
    }

    // The containers are released before the db they were built from, and all of them before the
    // temporary folder goes.
    ~ChooserData()
    {
        banks.reset();
        authors.reset();
        tagContainer.reset();
        tagGroups.reset();
        db.reset();
    }

    // temp comes first so that folder can read its path and the file outlives the db that holds it
    // open.
    nelvo::test::TempFolder temp;
    std::filesystem::path folder = temp.path();
    std::unique_ptr<Nelvo::NelvoDb> db;
    std::unique_ptr<Nelvo::CDbTagGroupContainer> tagGroups;
    std::unique_ptr<Nelvo::CDbTagContainer> tagContainer;
    std::unique_ptr<Nelvo::CDbAuthorContainer> authors;
    std::unique_ptr<Nelvo::CDbBankContainer> banks;
    std::vector<Nelvo::SRating> ratings;
    std::vector<Nelvo::CDbPreset> presets;
    PresetsChooser::PresetColorItems presetColorItems;
    PresetsChooser::ItemColors itemColors;
    Nelvo::RatingImages ratingImages;
};

// The six choosers side by side in titled boxes, as the picker arranges them.
class ChooserBoard : public juce::Component
{
public:
    // The choosers keep pointers into data's rows and containers, so data must outlive the board;
    // Choosers keeps it in shot.keep.
    ChooserBoard(ChooserData& data, bool vertical)
        : tagGroups(&data.tagGroups->Rows, {1}),
          tags(&data.tagContainer->Rows, {2, 3}),
          ratings(&data.ratings, {5}),
          authors(&data.authors->Rows, {1}),
          banks(&data.banks->Rows),
          presets(1, "PresetsChooser", &data.presets, {4}, 2, data.db.get(), &data.tagGroups->Rows,
                  &data.presetColorItems, &data.itemColors, &data.ratingImages, true)
    {
        tagGroups.displayCounts = tags.displayCounts = ratings.displayCounts = authors.displayCounts = true;
        tags.displayColors = authors.displayColors = banks.displayColors = true;
        ratings.ratingImages = &data.ratingImages;
        presets.setSearchText("ab");
        // Shows the count of selected presets, 18 here.
        presets.statusBar.setText(juce::String(data.presets.size()) + " presets", juce::dontSendNotification);
        // The column count is read before setVertical and set again after it, so the same count
        // holds in either orientation.
        const auto place = [this, vertical](auto& chooser)
        {
            auto& table = chooser.getTable();
            const int columns = table.getColumnCount();
            table.setVertical(vertical);
            table.setColumnCount(columns);
            addAndMakeVisible(chooser);
        };
        place(tagGroups);
        place(tags);
        place(ratings);
        place(authors);
        place(banks);
        place(presets);
        // The size fits the right edge of presets (330 + 420 = 750) and the bottom of authors and
        // banks (330 + 90 = 420), with a 10-pixel margin on each.
        setSize(760, 430);
    }

    // Each title is drawn 18 pixels above its chooser; titles and all() list the choosers in the
    // same order.
    void paint(juce::Graphics& g) override
    {
        g.fillAll(findColour(juce::ResizableWindow::backgroundColourId));
        g.setColour(findColour(juce::Label::textColourId));
        g.setFont(13.0f);
        const char* titles[] = {"Tag groups", "Tags", "Rating", "Authors", "Banks", "Presets"};
        const auto choosers = all();
        for (std::size_t i = 0; i < choosers.size(); ++i)
            g.drawText(titles[i], choosers[i]->getX(), choosers[i]->getY() - 18, choosers[i]->getWidth(), 16,
                       juce::Justification::centredLeft);
    }

    // The left column runs from x 10 to 310, with authors (10–155) and banks (165–310) sharing its
    // bottom row. Each chooser starts at least 24 pixels below the one above, leaving room for the
    // 16-pixel title.
    void resized() override
    {
        tagGroups.setBounds(10, 24, 300, 70);
        tags.setBounds(10, 120, 300, 110);
        ratings.setBounds(10, 256, 300, 48);
        authors.setBounds(10, 330, 145, 90);
        banks.setBounds(165, 330, 145, 90);
        presets.setBounds(330, 24, 420, 396);
    }

private:
    std::vector<juce::Component*> all() { return {&tagGroups, &tags, &ratings, &authors, &banks, &presets}; }

    TagGroupsChooser tagGroups;
    TagsChooser tags;
    RatingsChooser ratings;
    AuthorsChooser authors;
    BanksChooser banks;
    PresetsChooser presets;
};

// The look and feel is in keep before the board is built; data is added after it, and the board
// refers to it throughout the shot's life.
Shot Choosers(bool vertical)
{
    Shot shot;
    shot.keep.push_back(std::make_shared<Nelvo::SharedLookAndFeel>());
    auto data = std::make_shared<ChooserData>();
    shot.component = std::make_unique<ChooserBoard>(*data, vertical);
    shot.keep.push_back(data);
    return shot;
}
} // namespace

Shot ChoosersVertical()
{
    return Choosers(true);
}

Shot ChoosersHorizontal()
{
    return Choosers(false);
}
} // namespace nelvo::shot
