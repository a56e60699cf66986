// The views nelvo-shot can show. Adding a view: write a function that builds it and add one
// entry to the table at the end.
#include "NelvoShot.h"

#include "ChooserShots.h"
#include "EditorShots.h"
#include "ImportDialogShots.h"

#include "AuthorComponent.h"
#include "CColorPicker.h"
#include "PickerDialogs.h"
#include "BankComponent.h"
#include "TagComponent.h"
#include "UserComponent.h"

#include "CImageButtonEx.h"
#include "CImageLabelEx.h"
#include "CLogComponent.h"
#include "CLogData.h"
#include "ComboBoxRatings.h"
#include "DialogEx.h"
#include "DialogExContentBridge.h"
#include "ScreenProbe.h"
#include "SharedLookAndFeel.h"

namespace nelvo::shot
{
namespace
{
//==============================================================================
// A dialog with Apply, OK and Cancel around a small form.
class DemoForm : public juce::Component, public Qyb_JuceEx::DialogExContentBridge
{
public:
    // A label over a text editor in 280 x 56; resized gives the label 0 to 22 and the editor 28 to
    // 52.
    DemoForm()
    {
        label.setText("Display name", juce::dontSendNotification);
        editor.setText("Vorlenk");
        addAndMakeVisible(label);
        addAndMakeVisible(editor);
        setSize(280, 56);
    }
    void resized() override
    {
        label.setBounds(0, 0, getWidth(), 22);
        editor.setBounds(0, 28, getWidth(), 24);
    }

private:
    juce::Label label;
    juce::TextEditor editor;
};

// The dialog gets the form as a raw pointer while keep holds it; Run resets the dialog before
// popping keep, and the form, pushed after the look-and-feel, goes before it.
Shot Dialog()
{
    Shot shot;
    // The system's look-and-feel is the default before any content is made, as under the bar.
    shot.keep.push_back(std::make_shared<Nelvo::SharedLookAndFeel>());
    auto form = std::make_shared<DemoForm>();
    Qyb_JuceEx::DialogEx::Options options;
    options.title = "Your display name";
    options.hasCloseButton = true;
    options.showApplyButton = true;
    shot.component = std::make_unique<Qyb_JuceEx::DialogEx>(
        form.get(), 40, 40, Qyb_JuceEx::DialogEx::ResultCallback{}, nullptr, options);
    shot.keep.push_back(form);
    return shot;
}

//==============================================================================
// Image buttons and a label in their states and border modes.
class ImageControlsRow : public juce::Component
{
public:
    ImageControlsRow()
    {
        // Each button is owned by buttons and gets the same white background, black text and dark
        // outline, then its setUp lambda changes it before it is made visible.
        const auto add = [this](const char* text, auto setUp)
        {
            auto* button = buttons.add(new CImageButtonEx(text, {}));
            button->setButtonText(text);
            button->setColour(juce::TextButton::buttonColourId, juce::Colours::white);
            button->setColour(juce::TextButton::textColourOffId, juce::Colours::black);
            button->setColour(juce::ComboBox::outlineColourId, juce::Colour(0xff404040));
            button->gaps = juce::BorderSize<int>(0, 2, 0, 2);
            setUp(*button);
            addAndMakeVisible(button);
        };
        add("Normal", [](CImageButtonEx&) {});
        // Set up like Normal; it shows the hover state only after ImageButtons moves the pointer
        // over it once the window is up.
        add("Hover", [](CImageButtonEx&) {});
        add("Disabled", [](CImageButtonEx& b) { b.setEnabled(false); });
        // A button with no text, its own background colour, and disabled.
        add("",
            [](CImageButtonEx& b)
            {
                b.setColour(juce::TextButton::buttonColourId, juce::Colour(0xff4060a0));
                b.setEnabled(false);
            });
        add("Outline 2", [](CImageButtonEx& b) { b.allSides = 2; });
        add("Bottom 1", [](CImageButtonEx& b) { b.bottom = 1; });
        // Sets allSides to 3 and then left to 0, with its own outline colour.
        add("No left",
            [](CImageButtonEx& b)
            {
                b.allSides = 3;
                b.left = 0;
                b.setColour(juce::ComboBox::outlineColourId, juce::Colour(0xffc04040));
            });
        add("Image",
            [](CImageButtonEx& b)
            {
                // A gradient image wider than the button: cut, not scaled.
                juce::Image image(juce::Image::ARGB, 200, 22, true);
                juce::Graphics g(image);
                g.setGradientFill(juce::ColourGradient::horizontal(juce::Colour(0xffffd700), 0.0f,
                                                                   juce::Colour(0xff42a2c8), 200.0f));
                g.fillAll();
                // Only the first image is given; every other image argument is empty.
                b.setImages(false, false, false, image, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {});
                b.justification = juce::Justification::centredRight;
            });

        label.setText("Label, outline 1", juce::dontSendNotification);
        label.setColour(juce::Label::backgroundColourId, juce::Colour(0xfffffff0));
        label.setColour(juce::Label::textColourId, juce::Colours::black);
        label.setColour(juce::Label::outlineColourId, juce::Colour(0xff404040));
        label.allSides = 1;
        addAndMakeVisible(label);

        // Eight buttons, each 76 wide on an 82-pixel stride: after the loop x is 8 x 82 = 656, and
        // the width 650 drops the gap after the last one. The label's bottom edge, 30 + 22, gives
        // the height 52.
        int x = 0;
        for (auto* b : buttons)
        {
            b->setBounds(x, 0, 76, 22);
            x += 82;
        }
        label.setBounds(0, 30, 158, 22);
        setSize(x - 6, 52);
    }

    // Index 1 is the second button added, "Hover"; the order of the add calls above fixes it.
    juce::Component& hoverButton() { return *buttons[1]; }

private:
    juce::OwnedArray<CImageButtonEx> buttons;
    CImageLabelEx label{"label", {}, {}};
};

Shot ImageButtons()
{
    Shot shot;
    auto row = std::make_unique<ImageControlsRow>();
    // The raw pointer stays valid because the row is owned by shot.component, which Run keeps
    // until after afterShown has run.
    auto* hover = &row->hoverButton();
    shot.afterShown = [hover]
    {
        // The centre of the button in screen coordinates, so the pointer lands on it wherever the
        // window was placed.
        const auto centre = hover->getScreenBounds().getCentre();
        nelvo::test::fakeMouseMove(centre.x, centre.y);
    };
    shot.component = std::move(row);
    return shot;
}

//==============================================================================
// The look-and-feel: rating labels, scroll bars, a disabled text editor, a focused button, in a
// window with the gold title bar.
class LookAndFeelSampler : public juce::Component
{
public:
    LookAndFeelSampler()
    {
        // Boxes 0 to 6 hold the same seven items with ids 1 to 7, and box i selects id i + 1, so
        // each shows a different text.
        const char* texts[] = {"unrated", "*", "**", "***", "****", "favorite", "all colours"};
        for (int i = 0; i < 7; ++i)
        {
            auto* box = boxes.add(new Nelvo::ComboBoxRatings(&images));
            for (int id = 1; id <= 7; ++id)
                box->addItem(texts[id - 1], id);
            box->setSelectedId(i + 1, juce::dontSendNotification);
            addAndMakeVisible(box);
        }
        // An eighth box with one item and no selection, so it shows its text for nothing selected.
        auto* none = boxes.add(new Nelvo::ComboBoxRatings(&images));
        none->addItem("unrated", 1);
        none->setTextWhenNothingSelected("nothing selected");
        addAndMakeVisible(none);

        // A 400 x 600 child in a 170 x 150 viewport gives both scroll bars something to scroll;
        // false leaves it owned here as a member.
        tall.setSize(400, 600);
        viewport.setViewedComponent(&tall, false);
        viewport.setScrollBarsShown(true, true);
        addAndMakeVisible(viewport);

        disabled.setText("Disabled text editor");
        disabled.setEnabled(false);
        addAndMakeVisible(disabled);
        button.setButtonText("Button");
        addAndMakeVisible(button);

        setSize(360, 230);
    }

    void resized() override
    {
        // Eight boxes on a 26-pixel stride from y 10: the last one spans 192 to 214, inside the
        // height of 230.
        for (int i = 0; i < boxes.size(); ++i)
            boxes[i]->setBounds(10, 10 + i * 26, 150, 22);
        viewport.setBounds(180, 10, 170, 150);
        disabled.setBounds(180, 170, 170, 24);
        button.setBounds(180, 200, 80, 24);
    }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(findColour(juce::ResizableWindow::backgroundColourId));
    }

private:
    class Tall : public juce::Component
    {
    public:
        void paint(juce::Graphics& g) override
        {
            // Bands 20 pixels high in two colours: band 0 at y 0 takes the first, band 1 at y 20
            // takes white, and so on.
            for (int y = 0; y < getHeight(); y += 20)
            {
                g.setColour((y / 20) % 2 == 0 ? juce::Colour(0xfff4f4f4) : juce::Colours::white);
                g.fillRect(0, y, getWidth(), 20);
            }
        }
    };

    // images comes before boxes and tall before viewport, and members are destroyed in reverse
    // order, so the boxes that point at images and the viewport that shows tall go first.
    Nelvo::RatingImages images;
    juce::OwnedArray<Nelvo::ComboBoxRatings> boxes;
    Tall tall;
    juce::Viewport viewport;
    juce::TextEditor disabled;
    juce::TextButton button;
};

class SamplerWindow : public juce::DocumentWindow
{
public:
    // The false in the base constructor keeps the window off the desktop until the end, after the
    // look-and-feel and content are set; setContentOwned with true makes the window fit the
    // content's size.
    explicit SamplerWindow(Nelvo::NelvoLookAndFeel& lnf)
        : juce::DocumentWindow("Look and feel", juce::Colours::white, juce::DocumentWindow::closeButton,
                               false)
    {
        setLookAndFeel(&lnf);
        setTitleBarHeight(22);
        setTitleBarTextCentred(false);
        setContentOwned(new LookAndFeelSampler(), true);
        setTopLeftPosition(40, 40);
        addToDesktop();
    }
    // Content first, then the look-and-feel pointer, so nothing in this window still refers to the
    // shared look-and-feel when keep releases it.
    ~SamplerWindow() override
    {
        clearContentComponent();
        setLookAndFeel(nullptr);
    }
};

// The window is on the desktop already, so Run shows it without a PlainWindow; it borrows the
// look-and-feel by reference, and keep outlives it because Run resets component first.
Shot LookAndFeel()
{
    Shot shot;
    auto lnf = std::make_shared<Nelvo::SharedLookAndFeel>();
    shot.keep.push_back(lnf);
    shot.component = std::make_unique<SamplerWindow>(lnf->get());
    return shot;
}
//==============================================================================
// The log view with a dozen records of every level, all levels shown.
Shot LogView()
{
    Shot shot;
    shot.keep.push_back(std::make_shared<Nelvo::SharedLookAndFeel>());
    auto log = std::make_shared<Nelvo::CLogData>(1, SLogEntry::Debug);
    struct Record
    {
        std::uint8_t level;
        const char* text;
        const char* file;
        int line;
    };
    // Twelve records over six levels; only the Debug and InternalError ones carry a file and line,
    // the rest pass nullptr and -1.
    const Record records[] = {
        {SLogEntry::Info, "The data folder is '/home/musician/Plugins/SynthVo'.", nullptr, -1},
        {SLogEntry::Verbose, "The local settings were read from 'SynthVo.vld'.", nullptr, -1},
        {SLogEntry::Debug, "Editor opened at 655 x 420.", "NelvoEditor.cpp", 212},
        {SLogEntry::Info, "The presets file 'SynthVo.NelvotrixPresets' was opened.", nullptr, -1},
        {SLogEntry::Warning, "The compatibility file 'SynthVo.map' has no 'Compatible_UIDs'.", nullptr, -1},
        {SLogEntry::Info, "The preset 'Warm Pad' was imported.", nullptr, -1},
        {SLogEntry::Error, "The bank file 'Leads.fxb' belongs to another plug-in.", nullptr, -1},
        {SLogEntry::Verbose, "12 presets match the filter.", nullptr, -1},
        {SLogEntry::InternalError, "The function 'SelectPresets' was called without an open database.",
         "NelvoDbPresetQueries.cpp", 88},
        {SLogEntry::Warning, "The layout file was written by version 1.1.2.", nullptr, -1},
        {SLogEntry::Info, "The bank 'Factory' was saved to 'Factory.fxb'.", nullptr, -1},
        {SLogEntry::Error, "The preset 'Bass 3' could not be loaded into the plug-in.", nullptr, -1},
    };
    for (const auto& r : records)
        log->Log(SLogEntry(1, r.text, r.level, r.file, r.line));
    // The view takes the log by reference; the log sits in keep and the view in component, which
    // Run destroys first.
    auto view = std::make_unique<Nelvo::CLogComponent>(*log, 0, false);
    view->GetTable().ToggleLevel(SLogEntry::Verbose); // show every level
    view->setSize(760, 300);
    view->setVisible(true);
    shot.keep.push_back(log);
    shot.component = std::move(view);
    return shot;
}

//==============================================================================
// The edit dialog contents in their dialog windows, as the picker and the bar show them.
// The content is made once the system's look-and-feel is the default (its editors take their text
// colour from it as the text goes in).
Shot EditDialog(const std::function<juce::Component*()>& makeContent,
                const std::function<Qyb_JuceEx::DialogEx::Options(const juce::Component&)>& optionsFor)
{
    Shot shot;
    shot.keep.push_back(std::make_shared<Nelvo::SharedLookAndFeel>());
    auto* content = makeContent();
    auto options = optionsFor(*content);
    options.deleteOnClose = false; // the view owns the window
    shot.component = std::make_unique<Qyb_JuceEx::DialogEx>(content, 40, 40, Qyb_JuceEx::DialogEx::ResultCallback{},
                                                            nullptr, options);
    return shot;
}

// The picker's edit dialog as its menus show it (the title and the OK button's text of the menu
// command that opens it).
Shot PickerEditDialog(const std::function<juce::Component*()>& makeContent, const char* title, const char* okText)
{
    // title and okText are captured as pointers; every call shown here passes string literals.
    return EditDialog(makeContent, [=](const juce::Component& content)
                      { return PickerDialogs::editOptions(title, okText, content); });
}

// The picker's colour dialog for a tag that is pink so far.
Shot PickerColour()
{
    Shot shot;
    shot.keep.push_back(std::make_shared<Nelvo::SharedLookAndFeel>());
    // Built from the common options rather than editOptions: no content margin and at least 200 x
    // 300.
    auto options = PickerDialogs::commonOptions();
    options.deleteOnClose = false; // the view owns the window
    options.title = "Set color for tag 'Warm pads'";
    options.contentMargin = 0;
    options.minWidth = 200;
    options.minHeight = 300;
    // The colour value does not fit a positive int32, so the cast keeps its bit pattern as a
    // negative number.
    auto* colours = new Nelvo::CColorPicker("tag", {0}, static_cast<std::int32_t>(0xffffc0cbu), 101001);
    shot.component = std::make_unique<Qyb_JuceEx::DialogEx>(colours, 40, 40, Qyb_JuceEx::DialogEx::ResultCallback{},
                                                            nullptr, options);
    return shot;
}

Shot EditUser()
{
    Nelvo::CDbUser user(1, "vorlenk");
    user.MachineName = "studio";
    user.DisplayName = "Vera Vorlenk";
    // The user is copied into the lambda, which EditDialog runs after the look-and-feel is in
    // place; the cast relies on that lambda having made a UserComponent.
    return EditDialog([=] { return new Nelvo::UserComponent(user); }, [](const juce::Component& content)
                      { return static_cast<const Nelvo::UserComponent&>(content).windowOptions(); });
}

Shot EditTag()
{
    Nelvo::CDbTag tag(-104, "Bass");
    tag.TagGroupID = -1;
    // TagGroupID -1 matches the first group listed.
    const std::vector<Nelvo::CDbTagGroup> groups = {{-1, "Category"}, {-2, "Expression"}, {-3, "Genre"}};
    return PickerEditDialog([=] { return new Nelvo::TagComponent(tag, groups, 3); }, "Edit tag", "Save");
}

Shot EditAuthor()
{
    Nelvo::CDbAuthor author(7, "Vorlenk");
    author.FirstName = "Vera";
    author.LastName = "Vorlenk";
    author.Company = "Nelvo Sound Design";
    author.Comment = "Pads and evolving textures.\nFactory banks 2019-2023.";
    return PickerEditDialog([=] { return new Nelvo::AuthorComponent(author, 1); }, "Edit author", "Save");
}

Shot EditBank()
{
    Nelvo::CDbBank bank(12, "Factory Pads");
    bank.AuthorID = 7;
    bank.Comment = "The pads of the factory set, imported from FactoryPads.fxb.";
    // AuthorID 7 matches the third entry; the list also has an entry with id 0 and the text '<no
    // author>'.
    const std::vector<Nelvo::CDbAuthor> authors = {{0, "<no author>"}, {5, "Ann Arbel"}, {7, "Vorlenk"}};
    return PickerEditDialog([=] { return new Nelvo::BankComponent(bank, authors, 4); }, "Edit bank", "Save");
}
} // namespace

const std::vector<View>& Views()
{
    // Built on the first call and then returned by reference; main searches it in this order with
    // find_if, so the first of two entries with one name would win. The import, chooser, editor
    // and info entries come from functions in the included headers.
    static const std::vector<View> views = {
        {"dialog", "a dialog window with Apply, OK and Cancel around a small form", Dialog},
        {"image-buttons",
         "image buttons in their states and border modes (pointer over 'Hover'), and an image label",
         ImageButtons},
        {"look-and-feel",
         "rating labels, scroll bars, text editor and button in a window with the gold title bar",
         LookAndFeel},
        {"log-view", "the log view with a dozen records of every level", LogView},
        {"edit-user", "the dialog for the user's display name", EditUser},
        {"edit-tag", "the tag edit dialog with its tag group box", EditTag},
        {"edit-author", "the author edit dialog with its six texts", EditAuthor},
        {"edit-bank", "the bank edit dialog with its author box and comment", EditBank},
        {"picker-colour", "the picker's colour dialog for a pink tag", PickerColour},
        {"import-before-start", "the import dialog of a job of files, waiting for Start with its options",
         ImportBeforeStart},
        {"import-running", "the import dialog in the middle of a job, with the time left", ImportRunning},
        {"choosers-vertical",
         "the picker's six lists filled from a small presets file, each laid out vertically",
         ChoosersVertical},
        {"choosers-horizontal",
         "the picker's six lists filled from a small presets file, each laid out horizontally",
         ChoosersHorizontal},
        {"editor-fixture", "the whole editor: the control bar above the fixture plug-in's own editor",
         EditorFixture},
        {"editor-mverb", "the whole editor: the control bar above Debian's MVerb editor", EditorMVerb},
        {"info-options", "the information dialog's Options tab: the bar's options panel", InfoOptions},
        {"info-details", "the information dialog's Details tab: what the wrapped plug-in reports", InfoDetails},
        {"info-legal", "the information dialog's Legal tab: trademark and licences", InfoLegal},
        {"info-about", "the information dialog's About tab: product, build and presets file version",
         InfoAbout},
    };
    return views;
}
} // namespace nelvo::shot
