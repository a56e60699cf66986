// The edit dialog contents shown in windows: each edit -> the "1"/"0" that enables or disables the
// dialog's OK; the combo boxes (refused item IDs, a disabled group box, "<unknown>" author); the
// sizes and layouts; the explanation of the user content; Return in a name and in a comment.
#include "AuthorComponent.h"
#include "BankComponent.h"
#include "DialogEx.h"
#include "GuiEnvironment.h"
#include "MessagePump.h"
#include "ScreenProbe.h"
#include "TagComponent.h"
#include "TagGroupComponent.h"
#include "UserComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using nelvo::test::runMessagesUntil;
using namespace Nelvo;

namespace
{
// Collects every action message the content broadcasts, in arrival order, so that message n can be
// checked against step n of a case.
struct Messages : juce::ActionListener
{
    std::vector<std::string> got;
    void actionListenerCallback(const juce::String& message) override
    {
        got.push_back(message.toStdString());
    }
};

// Id 4, login "jo" and machine "box" are fixed and only the display name varies; UserExplanation
// relies on this when it expects "jo@box" as the original name.
CDbUser User(const std::string& display)
{
    CDbUser user(4, "jo");
    user.MachineName = "box";
    user.DisplayName = display;
    return user;
}

CDbTagGroup Group(long long id, const std::string& name)
{
    return CDbTagGroup(id, name);
}

CDbTag Tag(long long id, const std::string& name, long long group)
{
    CDbTag tag(id, name);
    tag.TagGroupID = group;
    return tag;
}

CDbAuthor Author(long long id, const std::string& name)
{
    return CDbAuthor(id, name);
}

// Author and comment are set after construction, so one helper builds both banks with an author
// and banks without one (0 or a negative id).
CDbBank Bank(long long id, const std::string& name, long long author, const std::string& comment)
{
    CDbBank bank(id, name);
    bank.AuthorID = author;
    bank.Comment = comment;
    return bank;
}

// One step of a case: an edit (none for "the content appears"), then the message it must send.
struct Step
{
    std::function<void(DialogExContentComponentBase&)> edit;
    // Compared as a string with the message the content sent for this step: "1" or "0".
    const char* message;
};

// Passing true to setText sends the editor's change message, so the content reacts as it would to
// typing; the text is read as UTF-8.
std::function<void(DialogExContentComponentBase&)>
Type(std::function<juce::TextEditor&(DialogExContentComponentBase&)> editor, const char* text)
{
    return [=](DialogExContentComponentBase& c) { editor(c).setText(juce::String::fromUTF8(text), true); };
}

// Turns a pointer to a member editor into an accessor on the base type; dynamic_cast to a
// reference throws std::bad_cast if a case pairs the accessor with content of another type, so
// such a mismatch fails loudly.
template <typename T>
std::function<juce::TextEditor&(DialogExContentComponentBase&)> Editor(juce::TextEditor T::*member)
{
    return [=](DialogExContentComponentBase& c) -> juce::TextEditor& { return dynamic_cast<T&>(c).*member; };
}

// Rows count from 0 in the order Name, FirstName, MiddleName, LastName, Company, Comment (see
// AnEditWritesTheEditedCopyOnly), so row 0 is the name and row 5 the multi-line comment.
std::function<juce::TextEditor&(DialogExContentComponentBase&)> AuthorRow(std::size_t row)
{
    return [=](DialogExContentComponentBase& c) -> juce::TextEditor&
    { return dynamic_cast<AuthorComponent&>(c).editors[row]; };
}

// setSelectedId uses JUCE's default asynchronous notification, so the content sees the change only
// once the message loop runs; the test loop pumps messages after each edit for that reason.
template <typename T>
std::function<void(DialogExContentComponentBase&)> Choose(juce::ComboBox T::*member, int id)
{
    return [=](DialogExContentComponentBase& c) { (dynamic_cast<T&>(c).*member).setSelectedId(id); };
}

struct Case
{
    const char* name;
    // Builds fresh content for each case, so no edit carries over from one case to the next.
    std::function<std::unique_ptr<DialogExContentComponentBase>()> make;
    std::vector<Step> steps;
};

// Each case lists, after the first message, the OK state expected after each edit; an edit that
// brings every field back to its initial value must send "0" again.
std::vector<Case> Cases()
{
    const auto userName = Editor(&UserComponent::nameEditor);
    const auto groupName = Editor(&TagGroupComponent::nameEditor);
    const auto tagName = Editor(&TagComponent::nameEditor);
    const auto bankName = Editor(&BankComponent::nameEditor);
    const auto bankComment = Editor(&BankComponent::commentEditor);
    // Negative group ids are valid combo item ids (ComboItemId accepts -1), so -1 and -2 can be
    // selected directly.
    const std::vector<CDbTagGroup> twoGroups = {Group(-1, "Category"), Group(-2, "Expression")};
    // Author 0 is never offered in the box because ComboItemId refuses 0; the box adds its own
    // "<unknown>" entry instead.
    const std::vector<CDbAuthor> authors = {Author(0, "<no author>"), Author(5, "Ann"), Author(7, "Bo")};
    // Tag case traced: it starts in group -1, so choosing -2 is a change ("1"); clearing the name
    // gives "0" even though the group still differs; restoring "Bass" gives "1"; choosing -1 again
    // matches the initial tag ("0").
    return {
        {"user: type a character and delete it again",
         [] { return std::make_unique<UserComponent>(User("Vorlenk")); },
         {{nullptr, "0"}, {Type(userName, "Vorlenkx"), "1"}, {Type(userName, "Vorlenk"), "0"}}},
        {"user: an empty display name, then one blank",
         [] { return std::make_unique<UserComponent>(User("Vorlenk")); },
         {{nullptr, "0"}, {Type(userName, ""), "0"}, {Type(userName, " "), "1"}}},
        {"tag group: a new name, cleared, one blank",
         [] { return std::make_unique<TagGroupComponent>(Group(12, "Pads"), 3); },
         {{nullptr, "0"},
          {Type(groupName, "Pad"), "1"},
          {Type(groupName, ""), "0"},
          {Type(groupName, " "), "1"}}},
        {"tag group: a new one is invalid until it has a name",
         [] { return std::make_unique<TagGroupComponent>(Group(0, ""), 0); },
         {{nullptr, "0"}, {Type(groupName, "Moods"), "1"}, {Type(groupName, ""), "0"}}},
        {"tag: another group; clearing the name disables OK although the group changed",
         [=] { return std::make_unique<TagComponent>(Tag(-101, "Bass", -1), twoGroups, 0); },
         {{nullptr, "0"},
          {Choose(&TagComponent::groupBox, -2), "1"},
          {Type(tagName, ""), "0"},
          {Type(tagName, "Bass"), "1"},
          {Choose(&TagComponent::groupBox, -1), "0"}}},
        {"author: any of the six texts counts; the name must not be empty",
         [] { return std::make_unique<AuthorComponent>(Author(9, "Ann"), 2); },
         {{nullptr, "0"},
          {Type(AuthorRow(5), "line 1\nline 2"), "1"},
          {Type(AuthorRow(0), ""), "0"},
          {Type(AuthorRow(0), "Ann"), "1"},
          {Type(AuthorRow(5), ""), "0"},
          {Type(AuthorRow(3), "Smith"), "1"},
          {Type(AuthorRow(3), ""), "0"}}},
        {"bank without an author: <unknown> is no change; an author is",
         [=] { return std::make_unique<BankComponent>(Bank(3, "Leads", 0, ""), authors, 1); },
         {{nullptr, "0"},
          {Choose(&BankComponent::authorBox, 5), "1"},
          {Choose(&BankComponent::authorBox, BankComponent::unknownAuthorId), "0"},
          {Type(bankComment, "warm"), "1"},
          {Type(bankName, ""), "0"},
          {Type(bankName, "Leads"), "1"},
          {Type(bankComment, ""), "0"}}},
        {"bank with an author",
         [=] { return std::make_unique<BankComponent>(Bank(3, "Leads", 7, "x"), authors, 1); },
         {{nullptr, "0"},
          {Choose(&BankComponent::authorBox, BankComponent::unknownAuthorId), "1"},
          {Choose(&BankComponent::authorBox, 7), "0"}}},
    };
}

TEST(EditContents, EachEditSendsTheOkState)
{
    for (const auto& c : Cases())
    {
        auto content = c.make();
        Messages messages;
        // The listener is attached before the window is shown, so the message sent when the
        // content appears is caught as step 1.
        content->addActionListener(&messages);
        content->setTopLeftPosition(10, 10);
        nelvo::test::TestWindow window(*content, 100, 100);
        // The first step is the content coming on screen.
        ASSERT_TRUE(nelvo::test::ShowAndWait(window)) << c.name;
        std::size_t expected = 0;
        for (const auto& step : c.steps)
        {
            // A step without an edit only waits for the message already on its way.
            if (step.edit)
                step.edit(*content);
            ++expected;
            // Messages arrive through the message loop, so the test pumps until the nth one is
            // there rather than reading right after the edit.
            ASSERT_TRUE(runMessagesUntil([&] { return messages.got.size() >= expected; }))
                << c.name << ", step " << expected;
            EXPECT_EQ(step.message, messages.got[expected - 1]) << c.name << ", step " << expected;
        }
        // After everything posted has been handled, the count must still equal the number of
        // steps, which catches a duplicate or extra message from any edit.
        ASSERT_TRUE(nelvo::test::runPostedMessages()) << c.name;
        EXPECT_EQ(expected, messages.got.size()) << c.name << ": no further message";
        // messages is destroyed before content (reverse order of declaration), so the listener is
        // removed first and the content never calls a destroyed listener.
        content->removeActionListener(&messages);
    }
}

TEST(EditContents, AnEditWritesTheEditedCopyOnly)
{
    const std::vector<CDbAuthor> authors = {Author(0, "<no author>"), Author(5, "Ann")};
    // AuthorID -4 stands for no author; both copies start at -1, the id of "<unknown>", and item
    // index 6 is kept as given.
    BankComponent bank(Bank(3, "Leads", -4, "old"), authors, 6);
    EXPECT_EQ(-1, bank.editedItem->AuthorID) << "a bank without author starts at <unknown>";
    EXPECT_EQ(-1, bank.initialItem->AuthorID);
    EXPECT_EQ(BankComponent::unknownAuthorId, bank.authorBox.getSelectedId());
    EXPECT_EQ(6u, bank.itemIndex);
    // The text holds a two-byte UTF-8 sequence that must reach the edited item unchanged.
    bank.commentEditor.setText(juce::String::fromUTF8("n\xc3\xa4he"), true);
    bank.authorBox.setSelectedId(5);
    // The combo box change is asynchronous, so posted messages are run before the edited copy is
    // read.
    ASSERT_TRUE(nelvo::test::runPostedMessages());
    EXPECT_EQ("n\xc3\xa4he", bank.editedItem->Comment) << "UTF-8, byte for byte";
    EXPECT_EQ(5, bank.editedItem->AuthorID);
    // The initial copy keeps the constructor's values, so the content can compare the edited copy
    // against it.
    EXPECT_EQ("old", bank.initialItem->Comment);
    EXPECT_EQ(-1, bank.initialItem->AuthorID);

    AuthorComponent author(Author(9, "Ann"), 0);
    const char* const texts[] = {"A", "B", "C", "D", "E", "F"};
    // Assumes rowCount is 6, matching the six texts.
    for (std::size_t row = 0; row < AuthorComponent::rowCount; ++row)
        author.editors[row].setText(texts[row], true);
    ASSERT_TRUE(nelvo::test::runPostedMessages());
    EXPECT_EQ("A", author.editedItem->Name);
    EXPECT_EQ("B", author.editedItem->FirstName);
    EXPECT_EQ("C", author.editedItem->MiddleName);
    EXPECT_EQ("D", author.editedItem->LastName);
    EXPECT_EQ("E", author.editedItem->Company);
    EXPECT_EQ("F", author.editedItem->Comment);
    EXPECT_EQ("Ann", author.initialItem->Name);
}

TEST(EditContents, ComboItemsNeverGetIdZeroAnEmptyTextOrACutId)
{
    struct IdCase
    {
        long long id;
        bool accepted;
    };
    // Accepted ids are those that fit in an int, except 0, which a JUCE ComboBox reserves for no
    // selection. 2147483648 is one past the int maximum, and 4294967297 is 2^32 + 1, whose low 32
    // bits would give 1.
    const IdCase ids[] = {{0, false},
                          {1, true},
                          {-1, true},
                          {2147483647, true},
                          {2147483648, false},
                          {-2147483648LL, true},
                          {-2147483649LL, false},
                          {4294967297LL, false}};
    for (const auto& c : ids)
        EXPECT_EQ(c.accepted, DialogExContentComponentBase::ComboItemId(c.id).has_value()) << c.id;

    // A group that a 32-bit cut would turn into group 1 is not offered, nor is a nameless one.
    const std::vector<CDbTagGroup> groups = {Group(-1, "Category"), Group(4294967297LL, "Far"), Group(-3, ""),
                                             Group(0, "Zero"), Group(-2, "Expression")};
    // Of the five groups, only -1 and -2 are listed: 4294967297 does not fit, -3 has no name and 0
    // is refused.
    TagComponent tag(Tag(0, "", 4294967297LL), groups, 0);
    ASSERT_EQ(2, tag.groupBox.getNumItems());
    EXPECT_EQ(-1, tag.groupBox.getItemId(0));
    EXPECT_EQ(-2, tag.groupBox.getItemId(1));
    // Selected id 0 means no item is selected, because the tag's own group was filtered out.
    EXPECT_EQ(0, tag.groupBox.getSelectedId()) << "the tag's group is not in the list";
    EXPECT_TRUE(tag.groupBox.isEnabled());
    EXPECT_EQ(4294967297LL, tag.editedItem->TagGroupID) << "kept until another group is chosen";

    // 1LL << 33 has all low 32 bits zero, so a cut would turn it into the refused id 0; it is
    // dropped along with the nameless author 6 and author 0.
    const std::vector<CDbAuthor> authors = {Author(0, "<no author>"), Author(5, "Ann"), Author(6, ""),
                                            Author(1LL << 33, "Far"), Author(7, "Bo")};
    BankComponent bank(Bank(1, "B", 7, ""), authors, 0);
    ASSERT_EQ(3, bank.authorBox.getNumItems());
    EXPECT_EQ("<unknown>", bank.authorBox.getItemText(0));
    EXPECT_EQ(-1, bank.authorBox.getItemId(0));
    EXPECT_EQ(5, bank.authorBox.getItemId(1));
    EXPECT_EQ(7, bank.authorBox.getItemId(2));
    EXPECT_EQ(7, bank.authorBox.getSelectedId());
}

TEST(EditContents, OneGroupToChooseFromDisablesTheGroupBox)
{
    struct GroupCase
    {
        long long tagGroup;
        int selected;
    };
    for (const auto& c : {GroupCase{-1, -1}, GroupCase{-2, 0}})
    {
        // With a single group to choose from, the box is disabled whether or not the tag is in
        // that group; tag group -2 is not listed, so nothing is selected (0).
        TagComponent tag(Tag(0, "", c.tagGroup), {Group(-1, "Category")}, 0);
        EXPECT_FALSE(tag.groupBox.isEnabled()) << c.tagGroup;
        EXPECT_EQ(c.selected, tag.groupBox.getSelectedId()) << c.tagGroup;
    }
}

TEST(EditContents, SizesAndLayouts)
{
    const std::vector<CDbAuthor> authors = {Author(5, "Ann")};
    UserComponent user(User("d"));
    TagGroupComponent group(Group(1, "g"), 0);
    TagComponent tag(Tag(1, "t", -1), {Group(-1, "Category")}, 0);
    AuthorComponent author(Author(1, "a"), 0);
    BankComponent bank(Bank(1, "b", 5, ""), authors, 0);
    struct SizeCase
    {
        juce::Component& content;
        const char* name;
        int w, h;
    };
    // The heights follow from 22-pixel rows with 5-pixel gaps: the tag has two rows (22+5+22 =
    // 49); the author's comment row starts at 5*27 = 135 and is 66 high (201); the bank's comment
    // starts at 54 (54+66 = 120).
    const SizeCase sizes[] = {{user, "UserComponent", 260, 103},
                              {group, "TagGroupComponent", 200, 22},
                              {tag, "TagComponent", 220, 49},
                              {author, "AuthorComponent", 290, 201},
                              {bank, "BankComponent", 290, 120}};
    for (const auto& c : sizes)
    {
        EXPECT_EQ(c.name, c.content.getName());
        EXPECT_EQ(juce::Rectangle<int>(0, 0, c.w, c.h), c.content.getBounds()) << c.name;
        // Every content must bridge to DialogEx, because the cast throws otherwise.
        EXPECT_EQ(2, dynamic_cast<Qyb_JuceEx::DialogExContentBridge&>(c.content).closeButtonResult())
            << c.name << ": the close button is Cancel";
    }

    struct BoundsCase
    {
        const char* what;
        juce::Component& child;
        juce::Rectangle<int> bounds;
    };
    const BoundsCase bounds[] = {
        {"user explanation", user.explanation, {0, 0, 260, 66}},
        {"user label", user.nameLabel, {0, 71, 95, 22}},
        {"user editor", user.nameEditor, {105, 71, 155, 22}},
        {"group label", group.nameLabel, {0, 0, 60, 22}},
        {"group editor", group.nameEditor, {70, 0, 130, 22}},
        {"tag group box", tag.groupBox, {90, 0, 130, 22}},
        {"tag name", tag.nameEditor, {90, 27, 130, 22}},
        {"author row 2", author.editors[1], {100, 27, 190, 22}},
        {"author row 5 label", author.labels[4], {0, 108, 90, 22}},
        {"author comment", author.editors[5], {100, 135, 190, 66}},
        {"bank author box", bank.authorBox, {90, 27, 200, 22}},
        {"bank comment", bank.commentEditor, {90, 54, 200, 66}},
    };
    for (const auto& c : bounds)
        EXPECT_EQ(c.bounds, c.child.getBounds()) << c.what;

    // Squeezed: nothing gets a negative size.
    author.setSize(200, 40);
    for (auto& editor : author.editors)
        EXPECT_GE(editor.getHeight(), 0);
    EXPECT_EQ(40, author.editors[5].getY());
    user.setSize(50, 70);
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 50, 66), user.explanation.getBounds());
    EXPECT_EQ(juce::Rectangle<int>(0, 70, 50, 0), user.nameLabel.getBounds());

    // Child order is the order the contents add their controls, checked through the component
    // names.
    const char* const names[] = {"LaGroup", "CbGroup", "LaName", "TeName"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(names[i], tag.getChildComponent(i)->getName());
    const char* const bankNames[] = {"LaName", "TeName", "LaAuthor", "CbAuthor", "LaComment", "TeComment"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bankNames[i], bank.getChildComponent(i)->getName());
    // Each author row adds its label and then its editor, so row 2's label is child 2*2 = 4 and
    // its editor child 5.
    EXPECT_EQ(&author.labels[2], author.getChildComponent(4)) << "added row by row, label before editor";
    EXPECT_EQ(&author.editors[2], author.getChildComponent(5));
}

TEST(EditContents, UserExplanation)
{
    // The expected text is compared exactly, including the "\r\n" line breaks and the quotes as
    // written.
    const auto text = UserComponent::ExplanationFor(User("jo@box")).toStdString();
    EXPECT_EQ("Here you can modify the name which gets displayed for you as user. \r\n"
              "E.g. on the info 'Imported by' on presets.\r\n"
              "Currently it still is 'jo@box''.",
              text);
    // fromLastOccurrenceOf takes the last line, which names the original user "jo@box" even when
    // the display name is different.
    EXPECT_EQ("Originally it was 'jo@box''.",
              UserComponent::ExplanationFor(User("Vorlenk")).fromLastOccurrenceOf("\r\n", false, false));
    UserComponent user(User("Vorlenk"));
    EXPECT_TRUE(user.explanation.isReadOnly());
    EXPECT_TRUE(user.explanation.isMultiLine());
    // The editor keeps line breaks as "\n".
    EXPECT_EQ(UserComponent::ExplanationFor(User("Vorlenk")).replace("\r\n", "\n"),
              user.explanation.getText());
}

// Presses and releases a key of the X server's keyboard; the test waits for what it does.
void Press(const char* key)
{
    // Sends a press followed by a release, as one keystroke.
    nelvo::test::fakeKey(key, true);
    nelvo::test::fakeKey(key, false);
}

// Return in a name editor reaches the dialog's OK; in a comment editor it starts a new line.
TEST(EditContents, ReturnInANameAndInAComment)
{
    // Keys and focus come from the X server, so without a display there is nothing to test.
    if (!nelvo::test::haveDisplay())
        GTEST_SKIP() << "no display";
    nelvo::test::MovePointerAway();
    std::vector<int> results;
    // Records each result the dialog reports, so the test can check both that Return in the
    // comment reported nothing and that Return in the name reported exactly one OK.
    const auto callback = [&](std::uint8_t r, juce::Component*, juce::WeakReference<Qyb_JuceEx::DialogEx>&)
    { results.push_back(r); };
    Qyb_JuceEx::DialogEx::Options options;
    options.title = "Edit bank";
    // ownsContent makes the dialog delete the bank, so the raw pointer stays usable only while the
    // dialog exists.
    auto* bank = new BankComponent(Bank(3, "Leads", 0, "a"), {}, 0);
    options.ownsContent = true;
    Qyb_JuceEx::DialogEx dialog(bank, 60, 60, callback, nullptr, options);
    ASSERT_TRUE(nelvo::test::ShowAndWait(dialog));
    // The window must hold the keyboard before the fake keys are sent, or they go to another
    // window.
    ASSERT_TRUE(runMessagesUntil([&] { return dialog.getPeer()->isFocused(); }));
    // The content tells the dialog its state once it is on screen.
    EXPECT_TRUE(runMessagesUntil([&] { return !dialog.getOkButton().isEnabled(); })) << "unchanged";

    // The caret goes to the end of "a", so Return followed by "b" makes the comment "a\nb".
    bank->commentEditor.grabKeyboardFocus();
    bank->commentEditor.moveCaretToEnd();
    Press("Return");
    Press("b");
    EXPECT_TRUE(runMessagesUntil([&] { return bank->editedItem->Comment == "a\nb"; }))
        << bank->editedItem->Comment;
    ASSERT_TRUE(nelvo::test::runPostedMessages());
    EXPECT_TRUE(results.empty()) << "Return stayed in the comment";
    // The changed comment differs from the initial one, so the content now enables OK.
    ASSERT_TRUE(runMessagesUntil([&] { return dialog.getOkButton().isEnabled(); }));

    // Return in the single-line name editor is passed to the dialog, which closes with resultOk.
    bank->nameEditor.grabKeyboardFocus();
    Press("Return");
    EXPECT_TRUE(runMessagesUntil([&] { return !results.empty(); }));
    ASSERT_TRUE(nelvo::test::runPostedMessages());
    EXPECT_EQ(std::vector<int>({Qyb_JuceEx::DialogEx::resultOk}), results);
}
} // namespace
