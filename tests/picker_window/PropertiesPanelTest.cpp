// The presets properties panel: shared and mixed values, the changed state and what getChanges
// returns.
#include "CPresetsPropertiesComponent.h"
#include "JuceHost.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <deque>

namespace
{
using Panel = Nelvo::CPresetsPropertiesComponent;

// A preset for the panel to show; it lives as long as the test program.
const Nelvo::CDbPreset* preset(long long id, const char* name, std::uint8_t rating)
{
    static std::deque<Nelvo::CDbPreset> kept;
    auto& p = kept.emplace_back(id, name);
    p.Rating = rating;
    return &p;
}

struct PanelFixture
{
    PanelFixture()
    {
        for (long long r = 0; r <= 5; ++r)
            ratings.emplace_back(r);
        panel = std::make_unique<Panel>(&ratings, &images);
        panel->onChanged = [this](bool changed) { calls.push_back(changed); };
        panel->setSize(190, 164);
    }
    // Delivers the editors' change messages.
    void settle() { EXPECT_TRUE(nelvo::test::runPostedMessages()); }
    nelvo::test::JuceHost host; // the message loop that delivers the editors' change messages
    std::vector<Nelvo::SRating> ratings;
    Nelvo::RatingImages images;
    std::unique_ptr<Panel> panel;
    std::vector<bool> calls;
};
} // namespace

TEST(PropertiesPanel, NothingOneAndSeveralPresets)
{
    PanelFixture f;
    auto& p = *f.panel;
    std::optional<juce::String> name, comment;
    std::optional<std::uint8_t> rating;
    p.setPresets({}, std::nullopt);
    f.settle();
    EXPECT_FALSE(p.nameEditor.isEnabled());
    EXPECT_FALSE(p.ratingComboBox.isEnabled());
    EXPECT_EQ(p.ratingComboBox.getText(), "");
    EXPECT_TRUE(p.getChanges(name, comment, rating).empty());
    EXPECT_FALSE(name || comment || rating);

    p.setPresets({{4, preset(11, "Warm Pad", 3)}}, std::string("Soft"));
    f.settle();
    EXPECT_TRUE(p.nameEditor.isEnabled());
    EXPECT_EQ(p.nameEditor.getText(), "Warm Pad");
    EXPECT_EQ(p.nameEditor.getCaretPosition(), 0);
    EXPECT_EQ(p.ratingComboBox.getSelectedId(), 4);
    EXPECT_EQ(p.ratingComboBox.getItemText(0), "favorite");
    EXPECT_TRUE(f.calls.empty());

    // Equal names, different comments and ratings: the name shows but is not editable.
    p.setPresets({{2, preset(7, "Pad", 1)}, {9, preset(8, "Pad", 2)}}, std::nullopt);
    f.settle();
    EXPECT_FALSE(p.nameEditor.isEnabled());
    EXPECT_EQ(p.nameEditor.getText(), "Pad");
    EXPECT_EQ(p.commentEditor.getText(), "");
    EXPECT_EQ(p.commentEditor.getTextToShowWhenEmpty(), "mixed");
    EXPECT_EQ(p.ratingComboBox.getItemId(0), Panel::mixedRatingId);
    EXPECT_EQ(p.ratingComboBox.getSelectedId(), Panel::mixedRatingId);
    EXPECT_TRUE(f.calls.empty());
    const auto rows = p.getChanges(name, comment, rating);
    EXPECT_EQ(rows, (Panel::PresetIdsByRow{{2, 7}, {9, 8}}));

    // Back to a shared rating: the "mixed" item goes.
    p.setPresets({{2, preset(7, "Pad", 2)}, {9, preset(8, "Pad", 2)}}, std::nullopt);
    f.settle();
    EXPECT_EQ(p.ratingComboBox.indexOfItemId(Panel::mixedRatingId), -1);
    EXPECT_EQ(p.ratingComboBox.getSelectedId(), 3);
}

TEST(PropertiesPanel, ChangedStateFollowsTheEditsAndTheirUndo)
{
    PanelFixture f;
    auto& p = *f.panel;
    std::optional<juce::String> name, comment;
    std::optional<std::uint8_t> rating;
    p.setPresets({{0, preset(1, "A", 1)}, {1, preset(2, "B", 4)}}, std::nullopt);
    f.settle();

    // Typing over a mixed comment is a change; deleting it again is none.
    p.commentEditor.setText("new", true);
    f.settle();
    EXPECT_EQ(f.calls, std::vector<bool>{true});
    p.commentEditor.setText("", true);
    f.settle();
    EXPECT_EQ(f.calls, (std::vector<bool>{true, false}));

    // Over mixed ratings a rating is a change, "mixed" again undoes it.
    p.ratingComboBox.setSelectedId(6, juce::sendNotificationSync);
    EXPECT_EQ(f.calls, (std::vector<bool>{true, false, true}));
    p.commentEditor.setText("   ", true);
    f.settle();
    f.calls.clear();
    p.ratingComboBox.setSelectedId(Panel::mixedRatingId, juce::sendNotificationSync);
    f.settle();
    EXPECT_EQ(f.calls, std::vector<bool>{}); // the comment is still changed: no news
    p.getChanges(name, comment, rating);
    EXPECT_EQ(comment, juce::String()); // blanks only become the empty text
    EXPECT_FALSE(rating.has_value());

    // setPresets while changed reports false once.
    f.calls.clear();
    p.setPresets({{0, preset(1, "A", 1)}}, std::string("x"));
    f.settle();
    EXPECT_EQ(f.calls, std::vector<bool>{false});

    // Emptying the name of one preset is a change to the empty text; choosing the shared rating
    // is none.
    p.ratingComboBox.setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(f.calls, std::vector<bool>{false});
    p.nameEditor.setText("", true);
    f.settle();
    p.getChanges(name, comment, rating);
    EXPECT_EQ(name, juce::String());
    EXPECT_FALSE(comment.has_value());
}
