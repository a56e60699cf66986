// The control bar's layout: the automatic layout at several widths, the file written and read
// back, the relative encoding against DEFAULTS, and small files that are broken, odd or hostile.
#include "../support/FifoRead.h"
#include "../support/WithoutFileRightsOverride.h"
#include "CGuiLayout.h"
#include "CapturingLogger.h"
#include "FolderSyncAnswer.h"
#include "ChildProcess.h"
#include "GuiEnvironment.h"
#include "TempFolder.h"
#include "ThreadStartFailure.h"
#include "TestPictures.h"
#include "WriteWithinSizeLimit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <unistd.h>
#include <filesystem>
#include <map>
#include <vector>

namespace
{
using Bounds = juce::Rectangle<int>;

using nelvo::test::TempFolder;

// Fits a layout that has no file to the given width, then copies each style's bounds into a map
// keyed by type. A case checks only the types it lists; bounds.at fails the test for a type the
// fit left out.
std::map<ControlType, Bounds> Fit(int width, bool extraShrink = false)
{
    CGuiLayout layout("Synth", {});
    layout.editorWidth = width;
    layout.FitControlsToWidth(extraShrink, false);
    std::map<ControlType, Bounds> bounds;
    for (const auto& [type, style] : layout.styles)
        bounds[type] = style.bounds;
    return bounds;
}

TEST(GuiLayout, DefaultEditorWidth)
{
    // 655 is exactly where the one-row bar ends: in the 800 case below, GENERAL_INFO sits at 640
    // with width 15 and reaches 655, and only PILOT stretches past it.
    EXPECT_EQ(655, CGuiLayout::GetDefaultEditorWidth());
}

TEST(GuiLayout, AutomaticLayoutAtSeveralWidths)
{
    struct Case
    {
        int width;
        bool extraShrink;
        std::map<ControlType, Bounds> expected;
    };
    // At 500 the bar takes two rows 18 apart (tops 2 and 20), and PILOT grows from 20 to 38 high,
    // above at -38. Both DISP controls widen to 303, so each NEXT ends at 452. GENERAL_MENU (460 +
    // 40) and GENERAL_INFO (485 + 15) both end at 500. Going narrower, the DISP width absorbs the
    // change: 103 at 300. At 250 the INFO controls also drop from 75 to 45. With extraShrink they
    // drop to 35 and FILTER_DISP widens to 97, keeping its right edge at 176.
    const std::vector<Case> cases = {
        {800,
         false,
         {{DEFAULTS, {0, 2, 15, 16}},
          {PILOT, {0, -20, 800, 20}},
          {FILTER_MENU, {4, 2, 40, 16}},
          {FILTER_INFO, {44, 2, 75, 16}},
          {FILTER_DISP, {119, 2, 160, 16}},
          {FILTER_PREV, {279, 2, 15, 16}},
          {FILTER_NEXT, {294, 2, 15, 16}},
          {PRESET_MENU, {317, 2, 40, 16}},
          {PRESET_INFO, {357, 2, 45, 16}},
          {PRESET_DISP, {402, 2, 160, 16}},
          {PRESET_PREV, {562, 2, 15, 16}},
          {PRESET_NEXT, {577, 2, 15, 16}},
          {GENERAL_MENU, {600, 2, 40, 16}},
          {GENERAL_INFO, {640, 2, 15, 16}}}},
        {655,
         false,
         {{PILOT, {0, -20, 655, 20}},
          {FILTER_INFO, {44, 2, 75, 16}},
          {PRESET_DISP, {402, 2, 160, 16}},
          {GENERAL_INFO, {640, 2, 15, 16}}}},
        {500,
         false,
         {{PILOT, {0, -38, 500, 38}},
          {FILTER_MENU, {4, 2, 40, 16}},
          {FILTER_INFO, {44, 2, 75, 16}},
          {FILTER_DISP, {119, 2, 303, 16}},
          {FILTER_PREV, {422, 2, 15, 16}},
          {FILTER_NEXT, {437, 2, 15, 16}},
          {PRESET_MENU, {4, 20, 40, 16}},
          {PRESET_INFO, {44, 20, 75, 16}},
          {PRESET_DISP, {119, 20, 303, 16}},
          {PRESET_PREV, {422, 20, 15, 16}},
          {PRESET_NEXT, {437, 20, 15, 16}},
          {GENERAL_MENU, {460, 20, 40, 16}},
          {GENERAL_INFO, {485, 2, 15, 16}}}},
        {300,
         false,
         {{PILOT, {0, -38, 300, 38}},
          {FILTER_INFO, {44, 2, 75, 16}},
          {FILTER_DISP, {119, 2, 103, 16}},
          {FILTER_NEXT, {237, 2, 15, 16}},
          {PRESET_INFO, {44, 20, 75, 16}},
          {PRESET_DISP, {119, 20, 103, 16}},
          {PRESET_NEXT, {237, 20, 15, 16}},
          {GENERAL_MENU, {260, 20, 40, 16}},
          {GENERAL_INFO, {285, 2, 15, 16}}}},
        {250,
         false,
         {{PILOT, {0, -38, 250, 38}},
          {FILTER_INFO, {44, 2, 45, 16}},
          {FILTER_DISP, {89, 2, 87, 16}},
          {PRESET_INFO, {44, 20, 45, 16}},
          {PRESET_DISP, {89, 20, 87, 16}},
          {PRESET_NEXT, {191, 20, 15, 16}},
          {GENERAL_MENU, {210, 20, 40, 16}},
          {GENERAL_INFO, {235, 2, 15, 16}}}},
        {250,
         true,
         {{FILTER_INFO, {44, 2, 35, 16}},
          {FILTER_DISP, {79, 2, 97, 16}},
          {PRESET_INFO, {44, 20, 35, 16}},
          {GENERAL_MENU, {210, 20, 40, 16}}}},
        {0,
         false,
         {{PILOT, {0, -20, 0, 20}},
          {FILTER_MENU, {0, 2, 0, 16}},
          {FILTER_DISP, {0, 2, 0, 16}},
          {PRESET_DISP, {0, 20, 0, 16}},
          {GENERAL_MENU, {0, 20, 0, 16}},
          {GENERAL_INFO, {0, 2, 0, 16}}}},
    };
    // Every listed control must match; the message names the width, whether extraShrink was set,
    // and the control.
    for (const auto& c : cases)
    {
        const auto bounds = Fit(c.width, c.extraShrink);
        for (const auto& [type, expected] : c.expected)
            EXPECT_EQ(expected, bounds.at(type))
                << c.width << (c.extraShrink ? " extra" : "") << " " << ControlTypeNames[type];
    }
}

TEST(GuiLayout, WrittenAndReadBackUnchanged)
{
    TempFolder temp;
    const auto file = temp / "SynthVo-GUI.xml";
    // The name holds <, ", > and &, which the file must carry escaped for the read below to
    // succeed.
    CGuiLayout written("Synth <\"Pro\"> & Co", file.getFullPathName());
    written.editorWidth = 500;
    written.editorHeight = 320;
    written.FitControlsToWidth(true, true);
    auto& menu = written.styles.at(FILTER_MENU);
    menu.font =
        juce::Font(juce::Font::getDefaultSerifFontName(), 13.5f, juce::Font::bold | juce::Font::italic);
    menu.font.setHorizontalScale(0.875f);
    menu.font.setExtraKerningFactor(0.0625f);
    menu.textColour = juce::Colour(0x80123456);
    menu.backgroundColour = juce::Colour(0x00fedcba);
    menu.gaps = juce::BorderSize<int>(1, 3, 2, 4);
    menu.justification = 20;
    menu.text = "Bänke & <Presets>";
    // The side values span what the reader accepts for a side, -1 up to 127, as the out-of-range
    // case further down shows.
    menu.sideBorders = {2, -1, 0, 127};
    menu.borderThickness = 3;
    written.styles.at(FILTER_PREV).visible = false;
    written.styles.at(GENERAL_INFO).font = juce::Font("DejaVu Sans Mono", 11.0f, juce::Font::underlined);
    ASSERT_TRUE(written.WriteFile(true));

    CGuiLayout read("other", file.getFullPathName());
    // Starts true, so the check below proves ReadFile cleared it for a file of the current
    // version.
    bool versionDiffers = true;
    juce::String error;
    ASSERT_TRUE(read.ReadFile(versionDiffers, error));
    EXPECT_FALSE(versionDiffers);
    EXPECT_EQ(500, read.editorWidth);
    EXPECT_EQ(320, read.editorHeight);
    // Uses the style's ==, so every field changed above must survive the round trip; on failure
    // the message shows the font and text that were read.
    for (const auto& [type, style] : written.styles)
    {
        const auto& back = read.styles.at(type);
        EXPECT_TRUE(style == back) << ControlTypeNames[type] << ": " << back.font.getTypefaceName() << " "
                                   << back.font.getHeight() << " " << back.text;
    }

    // JUCE's writer with our line ends.
    const auto text = file.loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // Removing every CR LF pair must leave no bare LF, so every line ends in CR LF.
    EXPECT_FALSE(text.replace("\r\n", "").containsChar('\n'));
    // 1.1.4 is what the writer puts in the file; the SmallFiles cases treat it as current and
    // treat 1.1.2 or no Version as another version.
    EXPECT_TRUE(text.contains("Version=\"1.1.4\""));
}

// DEFAULTS is written with every element, while each other control writes only the elements and
// attributes that differ from DEFAULTS.
TEST(GuiLayout, DefaultsInFullTheOthersAsDifferences)
{
    CGuiLayout layout("Synth", {});
    layout.editorWidth = 800;
    layout.FitControlsToWidth(false, true);
    // PRESET_MENU is made identical to DEFAULTS, so its element must come out with no children.
    layout.styles.at(PRESET_MENU) = layout.styles.at(DEFAULTS);

    juce::XmlElement controls("CONTROLS");
    // A null base writes DEFAULTS in full; the others are passed DEFAULTS as the base to compare
    // against.
    WriteControlElement(layout.styles.at(DEFAULTS), controls, "DEFAULTS", nullptr);
    for (auto type : {PILOT, PRESET_MENU, FILTER_PREV})
        WriteControlElement(layout.styles.at(type), controls, ControlTypeNames[type],
                            &layout.styles.at(DEFAULTS));

    const auto* defaults = controls.getChildByName("DEFAULTS");
    // The order in which DEFAULTS' children are written, checked one by one below.
    const std::vector<juce::String> all = {"VISIBILITY",    "POSITION",    "BACKGROUND",
                                           "TEXT",          "BORDER",      "BORDER_TOP",
                                           "BORDER_BOTTOM", "BORDER_LEFT", "BORDER_RIGHT"};
    ASSERT_EQ(static_cast<int>(all.size()), defaults->getNumChildElements());
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i], defaults->getChildElement(static_cast<int>(i))->getTagName());
    const auto* text = defaults->getChildByName("TEXT");
    // An empty Text is still written for DEFAULTS; the "missing" fallback tells an empty value
    // from an absent one.
    EXPECT_TRUE(text->hasAttribute("Text"));
    EXPECT_EQ("", text->getStringAttribute("Text", "missing"));
    EXPECT_EQ("CentredLeft", text->getStringAttribute("Justification"));
    EXPECT_EQ("DefaultSansSerif", text->getChildByName("FONT")->getStringAttribute("Name"));
    EXPECT_EQ("Regular", text->getChildByName("FONT")->getStringAttribute("Style"));
    // Four attributes: Red, Green, Blue and Alpha, all written because DEFAULTS has no base.
    EXPECT_EQ(4, text->getChildByName("COLOR")->getNumAttributes());

    EXPECT_EQ(0, controls.getChildByName("PRESET_MENU")->getNumChildElements());

    const auto* pilot = controls.getChildByName("PILOT");
    std::vector<juce::String> pilotChildren;
    for (auto* child : pilot->getChildIterator())
        pilotChildren.push_back(child->getTagName());
    EXPECT_EQ(std::vector<juce::String>({"POSITION", "BORDER", "BORDER_BOTTOM"}), pilotChildren);
    const auto* border = pilot->getChildByName("BORDER");
    // PILOT's border thickness equals DEFAULTS', so Thickness is left out, while the colour still
    // differs in its three other components.
    EXPECT_FALSE(border->hasAttribute("Thickness"));
    EXPECT_EQ(3, border->getChildByName("COLOR")->getNumAttributes()); // alpha equals DEFAULTS'
    // A side border appears only where it differs; PILOT's bottom side is 1 here.
    EXPECT_EQ("1", pilot->getChildByName("BORDER_BOTTOM")->getStringAttribute("Thickness"));
    const auto* position = pilot->getChildByName("POSITION");
    EXPECT_FALSE(position->hasAttribute("Left")); // 0 like DEFAULTS
    EXPECT_EQ("-20", position->getStringAttribute("Top"));

    // FILTER_PREV: only its text differs from DEFAULTS.
    const auto* prev = controls.getChildByName("FILTER_PREV");
    ASSERT_EQ(2, prev->getNumChildElements()); // POSITION and TEXT
    // Only the text differs, so TEXT carries that one attribute and nothing else of DEFAULTS' text
    // settings.
    EXPECT_EQ("<", prev->getChildByName("TEXT")->getStringAttribute("Text"));
    EXPECT_EQ(1, prev->getChildByName("TEXT")->getNumAttributes());
}

// One hand-written file: the XML after the header, whether ReadFile succeeds, what it reports for
// versionDiffers, and an optional check of the styles it read.
struct FileCase
{
    const char* name;
    const char* xml;
    bool readOk;
    bool versionDiffers;
    std::function<void(const CGuiLayout&)> check;
};

// Uses an LF line end, unlike the writer's CR LF; the reads below accept it.
const char* const header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::vector<FileCase> FileCases()
{
    // The root name matches in any case and must carry an Id. An empty Id is accepted, but the
    // literal Id in the sixth case counts as missing. A Version other than 1.1.4, or none, sets
    // versionDiffers, and a rejected root or Id leaves it false.
    return {
        {"root in another case, empty Id, no Version",
         "<nElVo Id=\"\"><CONTROLS><DEFAULTS/></CONTROLS></nElVo>", true, true, nullptr},
        {"root Nelvotrix", "<NELVOTRIX Id=\"x\" Version=\"1.1.4\"/>", true, false, nullptr},
        {"older version", "<Nelvotrix Id=\"x\" Version=\"1.1.2\"/>", true, true, nullptr},
        {"another root", "<Other Id=\"x\" Version=\"1.1.4\"/>", false, false, nullptr},
        {"no Id", "<Nelvotrix Version=\"1.1.4\"/>", false, false, nullptr},
        {"Id that reads as missing", "<Nelvotrix Id=\"IdAttributteDoesNotExist\"/>", false, false, nullptr},
        {"no DEFAULTS: every element without VISIBILITY is hidden",
         "<Nelvotrix Id=\"x\" Version=\"1.1.4\"><CONTROLS><PILOT/><filter_menu><VISIBILITY Visible=\"yes\"/>"
         "</filter_menu></CONTROLS></Nelvotrix>",
         true, false,
         [](const CGuiLayout& l)
         {
             // Without DEFAULTS, visibility defaults to false, so only a control with its own
             // VISIBILITY shows; filter_menu in lower case still names FILTER_MENU.
             EXPECT_FALSE(l.styles.at(DEFAULTS).visible);
             EXPECT_FALSE(l.styles.at(PILOT).visible);
             EXPECT_TRUE(l.styles.at(FILTER_MENU).visible);
             EXPECT_FALSE(l.styles.at(FILTER_PREV).visible);
         }},
        {"thicknesses out of range",
         "<Nelvotrix Id=\"x\"><CONTROLS><DEFAULTS><BORDER Thickness=\"-5\"/><BORDER_LEFT Thickness=\"300\"/>"
         "<BORDER_TOP Thickness=\"-5\"/><BORDER_RIGHT Thickness=\"12abc\"/></DEFAULTS>"
         "<PILOT><BORDER Thickness=\"99999999999\"/><BORDER_BOTTOM/></PILOT></CONTROLS></Nelvotrix>",
         true, true,
         [](const CGuiLayout& l)
         {
             // BORDER clamps to 0..127 and a side to -1..127. Digits followed by junk keep the
             // digits (12abc gives 12), and 99999999999 clamps to 127 instead of wrapping. PILOT's
             // BORDER_BOTTOM has no attribute and takes DEFAULTS' -1; its left side inherits 127.
             const auto& d = l.styles.at(DEFAULTS);
             EXPECT_EQ(0, d.borderThickness);
             EXPECT_EQ(127, d.sideBorders[CControlStyle::left]);
             EXPECT_EQ(-1, d.sideBorders[CControlStyle::top]);
             EXPECT_EQ(12, d.sideBorders[CControlStyle::right]);
             EXPECT_EQ(-1, d.sideBorders[CControlStyle::bottom]);
             EXPECT_EQ(127, l.styles.at(PILOT).borderThickness);
             EXPECT_EQ(-1, l.styles.at(PILOT).sideBorders[CControlStyle::bottom]); // no attribute: DEFAULTS'
             EXPECT_EQ(127, l.styles.at(PILOT).sideBorders[CControlStyle::left]);
         }},
        {"colour components wrap to 8 bits",
         "<Nelvotrix Id=\"x\"><CONTROLS><DEFAULTS><BACKGROUND><COLOR Red=\"256\" Green=\"-1\" Blue=\"x\" "
         "Alpha=\"511\"/>"
         "</BACKGROUND></DEFAULTS><PILOT><BACKGROUND><COLOR "
         "Red=\"7\"/></BACKGROUND></PILOT></CONTROLS></Nelvotrix>",
         true, true,
         [](const CGuiLayout& l)
         {
             // Each component wraps modulo 256: Red 256 gives 0, Green -1 gives 255, Blue x gives
             // 0 and Alpha 511 gives 255, which is 0xff00ff00. PILOT sets only Red to 7 and takes
             // the rest from DEFAULTS, which is 0xff07ff00.
             EXPECT_EQ(0xff00ff00u, l.styles.at(DEFAULTS).backgroundColour.getARGB());
             EXPECT_EQ(0xff07ff00u, l.styles.at(PILOT).backgroundColour.getARGB());
         }},
        {"the editor size kept to 16 bits, controls to what a screen holds",
         "<Nelvotrix Id=\"x\"><EDITOR_DIMENSIONS Width=\"99999999999999\" Height=\"-2147483648\"/><CONTROLS>"
         "<DEFAULTS><POSITION Left=\"-2147483648\" Top=\"2147483647\" Width=\"  +70000\" "
         "Height=\"q\"/></DEFAULTS>"
         "</CONTROLS></Nelvotrix>",
         true, true,
         [](const CGuiLayout& l)
         {
             // The editor size clamps to 16-bit range: 99999999999999 gives 32767 and -2147483648
             // gives -32768. Positions clamp to plus or minus 8192. "  +70000", with its leading
             // spaces and plus sign, reads as 70000 and clamps to 8192; the non-numeric Height
             // reads 0.
             EXPECT_EQ(32767, l.editorWidth);
             EXPECT_EQ(-32768, l.editorHeight);
             EXPECT_EQ(Bounds(-8192, 8192, 8192, 0), l.styles.at(DEFAULTS).bounds);
         }},
        {"names in any case, N/A and unknown words",
         "<Nelvotrix Id=\"x\"><CONTROLS><DEFAULTS><TEXT Justification=\"CENTREDTOP\"><FONT "
         "Name=\"defaultserif\" "
         "Style=\"bolditalic\" Height=\"0\"/></TEXT></DEFAULTS>"
         "<PILOT><TEXT Justification=\"sideways\"><FONT Name=\"N/A\" Style=\"heavy\" Height=\"1e9\" "
         "HorizontalScale=\"-2\"/>"
         "</TEXT></PILOT><FILTER_MENU><TEXT Justification=\"N/A\"><FONT Style=\"N/A\" Name=\"My "
         "Font\"/></TEXT>"
         "</FILTER_MENU></CONTROLS></Nelvotrix>",
         true, true,
         [](const CGuiLayout& l)
         {
             // Justification names match in any case: CENTREDTOP gives 12 and the unknown
             // "sideways" gives 36, JUCE's centred, while N/A keeps DEFAULTS' value. Likewise
             // bolditalic gives flags 3, "heavy" gives 0 and N/A keeps DEFAULTS' 3. A height of 0
             // becomes 0.1 and 1e9 becomes 10000; a scale of -2 ends at 1.
             const auto& d = l.styles.at(DEFAULTS);
             EXPECT_EQ(12, d.justification);
             EXPECT_EQ(juce::Font::getDefaultSerifFontName(), d.font.getTypefaceName());
             EXPECT_EQ(3, d.font.getStyleFlags());
             EXPECT_FLOAT_EQ(0.1f, d.font.getHeight());
             const auto& p = l.styles.at(PILOT);
             EXPECT_EQ(36, p.justification);
             EXPECT_EQ(juce::Font::getDefaultSerifFontName(), p.font.getTypefaceName());
             EXPECT_EQ(0, p.font.getStyleFlags());
             EXPECT_FLOAT_EQ(10000.0f, p.font.getHeight());
             EXPECT_FLOAT_EQ(1.0f, p.font.getHorizontalScale());
             const auto& m = l.styles.at(FILTER_MENU);
             EXPECT_EQ(12, m.justification);
             EXPECT_EQ("My Font", m.font.getTypefaceName());
             EXPECT_EQ(3, m.font.getStyleFlags());
         }},
    };
}

TEST(GuiLayout, SmallFiles)
{
    // Each case gets its own folder, so a file set aside in one case cannot meet the next.
    for (const auto& c : FileCases())
    {
        TempFolder temp;
        const auto file = temp / "SynthVo-GUI.xml";
        ASSERT_TRUE(file.replaceWithText(juce::String(header) + c.xml));
        CGuiLayout layout("Synth", file.getFullPathName());
        // Starts false, so a case that expects true proves ReadFile set it.
        bool versionDiffers = false;
        juce::String error;
        EXPECT_EQ(c.readOk, layout.ReadFile(versionDiffers, error)) << c.name;
        EXPECT_EQ(c.versionDiffers, versionDiffers) << c.name;
        // None of these files fails to read or parse, so none may produce an error message, not
        // even a rejected root or Id.
        EXPECT_TRUE(error.isEmpty()) << c.name;
        EXPECT_TRUE(file.existsAsFile()) << c.name; // only a parse error moves the file
        if (c.check)
            c.check(layout);
    }
}

// A file that does not parse is renamed to the .xmi name; when an older file already holds that
// name, the new one goes to another .xmi name and both are kept.
TEST(GuiLayout, BadXmlIsSetAsideNeverOverAnotherFile)
{
    for (const bool olderAside : {false, true})
    {
        TempFolder temp;
        const auto file = temp / "SynthVo-GUI.xml";
        const auto aside = temp / "SynthVo-GUI.xmi";
        ASSERT_TRUE(file.replaceWithText("Nelvotrix, but not XML"));
        if (olderAside)
            ASSERT_TRUE(aside.replaceWithText("older"));

        CGuiLayout layout("Synth", file.getFullPathName());
        // A layout that is never read, to compare with: the failed read must leave the default
        // styles in place.
        const CGuiLayout defaults("Synth", {});
        bool versionDiffers = true;
        juce::String error;
        EXPECT_FALSE(layout.ReadFile(versionDiffers, error));
        // Starts true and must come back false: a file that does not parse is not reported as
        // another version.
        EXPECT_FALSE(versionDiffers);
        EXPECT_FALSE(file.exists());
        EXPECT_TRUE(layout.styles == defaults.styles);
        if (olderAside)
        {
            EXPECT_EQ("older", aside.loadFileAsString());
            // Exactly two .xmi files: the older one untouched, and the newly set-aside one under
            // whatever name is not the older one's.
            const auto files = temp.root().findChildFiles(juce::File::findFiles, false, "*.xmi");
            ASSERT_EQ(2, files.size());
            const auto& other = files[0] == aside ? files[1] : files[0];
            EXPECT_EQ("Nelvotrix, but not XML", other.loadFileAsString()) << other.getFileName();
        }
        else
        {
            EXPECT_EQ("Nelvotrix, but not XML", aside.loadFileAsString());
        }
    }
}

// A layout file that cannot be read is the user's file all the same: it is set aside like one that
// does not parse, and when it cannot be moved either, it stays and is never written over; in both
// cases the automatic layout the editor then writes leaves its content as it was.
TEST(GuiLayout, UnreadableFileIsSetAsideOrKeptNeverWrittenOver)
{
    {
        // If the override cannot be lowered and the process is root, the permissions set below
        // would not stop any read, so the test is skipped.
        const nelvo::test::WithoutFileRightsOverride probe;
        if (!probe.active && ::geteuid() == 0)
            GTEST_SKIP() << "running as root without the right to lower this thread's capabilities";
    }
    const juce::String userText = "<Nelvotrix Id=\"mine\"/>";
    for (const bool folderWritable : {true, false})
    {
        SCOPED_TRACE(folderWritable ? "in a writable folder" : "in a read-only folder");
        TempFolder temp;
        const auto file = temp / "SynthVo-GUI.xml";
        const auto aside = temp / "SynthVo-GUI.xmi";
        ASSERT_TRUE(file.replaceWithText(userText));
        // No rights at all, not even for the owner, so ReadFile fails and reports an error.
        std::filesystem::permissions(file.getFullPathName().toStdString(), std::filesystem::perms::none);
        // Read and search only: the file can be neither renamed aside nor replaced by a new file
        // in this folder.
        if (!folderWritable)
            std::filesystem::permissions(temp.path(),
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        {
            // The permissions set above bind only while this is in scope.
            const nelvo::test::WithoutFileRightsOverride asAnyUser;
            CGuiLayout layout("Synth", file.getFullPathName());
            bool versionDiffers = true;
            juce::String error;
            EXPECT_FALSE(layout.ReadFile(versionDiffers, error));
            EXPECT_TRUE(error.isNotEmpty());
            // What the editor does without a file: the automatic layout, written.
            layout.editorWidth = 500;
            layout.FitControlsToWidth(false, false);
            layout.writeEnabled = true;
            // In a writable folder the unreadable file was moved aside, so the new layout is
            // written; in a read-only folder the file stays and the write is refused.
            EXPECT_EQ(folderWritable, layout.WriteFile(true));
        }
        // Rights are restored so the checks below can read the files.
        std::filesystem::permissions(temp.path(), std::filesystem::perms::owner_all);
        // The user's text must be under the .xmi name when the folder allowed the move, and under
        // the layout's own name otherwise.
        const auto& userFile = folderWritable ? aside : file;
        std::filesystem::permissions(userFile.getFullPathName().toStdString(), std::filesystem::perms::owner_read);
        EXPECT_EQ(userText, userFile.loadFileAsString());
        if (folderWritable)
            EXPECT_TRUE(file.loadFileAsString().contains("EDITOR_DIMENSIONS"));
        else
            EXPECT_FALSE(aside.exists());
    }
}

namespace
{
// A user's layout of about 13 KB (each control's text 800 characters) for an editor of this width.
void WriteUserLayout(CGuiLayout& layout, int width)
{
    // Fits at the width, then gives each style 160 repetitions of "Bank " (800 characters) plus
    // its type number, so the file is large and records which width wrote it.
    layout.editorWidth = width;
    layout.editorHeight = 320;
    layout.FitControlsToWidth(false, false);
    for (auto& [type, style] : layout.styles)
        style.text = juce::String::repeatedString("Bank ", 160) + juce::String(static_cast<int>(type));
    // Needed for WriteFile(true) to write.
    layout.writeEnabled = true;
}

// Writes a user's layout for an editor 640 wide to args[0] in a process whose files may not grow
// beyond args[1] bytes (as on a full disk): 0 when it was written and nothing logged, 1 when it
// was not written and a warning told so, 2 otherwise.
const nelvo::test::ChildRole writesWithinSizeLimit("GuiLayout.WritesWithinSizeLimit",
                                                   [](const std::vector<std::string>& args)
                                                   {
                                                       // args[0] is the layout path and args[1] the size
                                                       // limit in bytes, both passed in by the parent test.
                                                       return nelvo::test::WriteWithinSizeLimit(
                                                           args[1], 7,
                                                           [&]
                                                           {
                                                               CGuiLayout layout("Synth",
                                                                                 juce::String(args[0]));
                                                               // The same 7 that the capturing loggers in this file
                                                               // are made with.
                                                               layout.instance = 7;
                                                               WriteUserLayout(layout, 640);
                                                               return layout.WriteFile(true);
                                                           });
                                                   });
} // namespace

// The layout is rewritten at every opening of the editor. A write that cannot be made whole (the
// disk full, a size limit) keeps the user's file as it was and says so: a file cut short would be
// set aside at the next opening, and the user's layout lost. One that can replaces it.
TEST(GuiLayout, AFailedWriteKeepsTheFileAndIsLogged)
{
    // Each case gives a size limit, the child's expected exit code and whether the file should end
    // up replaced.
    for (const auto& c : nelvo::test::SizeLimitCases(8192))
    {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const auto file = temp / "SynthVo-GUI.xml";
        CGuiLayout user("Synth", file.getFullPathName());
        WriteUserLayout(user, 500);
        ASSERT_TRUE(user.WriteFile(true));
        juce::MemoryBlock before;
        ASSERT_TRUE(file.loadFileAsData(before));
        // More than 12000 bytes, so a rewrite of like size cannot fit under 8192.
        ASSERT_GT(before.getSize(), 12000u);

        nelvo::test::ChildProcess child("GuiLayout.WritesWithinSizeLimit",
                                        {file.getFullPathName().toStdString(), std::to_string(c.sizeLimit)});
        EXPECT_EQ(c.exit, child.waitForEnd());
        juce::MemoryBlock after;
        ASSERT_TRUE(file.loadFileAsData(after));
        // The bytes change only in the cases where the rewrite was made whole.
        EXPECT_EQ(c.replaced, before != after);
        CGuiLayout read("Synth", file.getFullPathName());
        bool versionDiffers = true;
        juce::String error;
        EXPECT_TRUE(read.ReadFile(versionDiffers, error)) << error;
        // Either way the file reads whole: 640 from the child's rewrite, or the user's 500 kept.
        EXPECT_EQ(c.replaced ? 640 : 500, read.editorWidth);
        // No temporary or .xmi file is left beside the layout.
        EXPECT_EQ(1, temp.root().findChildFiles(juce::File::findFiles, false).size()); // nothing beside it
    }
}

// A folder that cannot be synced after the rename (EIO) leaves the new layout in the file, which a
// power cut may still undo: the write is told as it is, and counts as done.
TEST(GuiLayout, AFolderNotSyncedIsToldAsItIs)
{
    // The error the folder sync after the rename is made to report; 0 lets the sync succeed.
    nelvo::test::FolderSyncAnswer sync;
    for (const int failure : {0, EIO})
    {
        SCOPED_TRACE(failure);
        sync.error = failure;
        TempFolder temp;
        const auto file = temp / "SynthVo-GUI.xml";
        ASSERT_TRUE(file.replaceWithText("old"));
        CapturingLogger log(7);
        CGuiLayout layout("Synth", file.getFullPathName());
        layout.instance = 7;
        WriteUserLayout(layout, 640);
        // Even with EIO the write counts as done: the rename has happened, and the read below
        // finds width 640.
        EXPECT_TRUE(layout.WriteFile(true));
        CGuiLayout read("Synth", file.getFullPathName());
        bool versionDiffers = true;
        juce::String error;
        EXPECT_TRUE(read.ReadFile(versionDiffers, error)) << error;
        EXPECT_EQ(640, read.editorWidth);
        // Only the EIO run logs, naming the file in quotes and ending with the shared message for
        // a folder not synced.
        EXPECT_EQ(failure == 0 ? ""
                               : "Warning: The layout file '" + file.getFullPathName().toStdString() + "' "
                                     + nelvo::test::folderNotSyncedWithEio + "\n",
                  log.Lines());
    }
}

// JUCE's writer turns every quote of a caption into "&quot;", six characters its reader's bounds
// count: a layout whose captions are quotes, read in full, could be rewritten into one the reader
// refuses, and set aside for the defaults at the next opening. The layout is read back before it
// replaces the file: such a rewrite is not made (a warning says so) and the user's file stays, to
// be read again; ordinary quotes are rewritten as ever.
TEST(GuiLayout, ARewriteItsReaderWouldRefuseIsNotMade)
{
    // 100 quotes can be rewritten; maxTextLength quotes, each six characters once escaped, produce
    // a file its reader refuses, so that rewrite is not made.
    for (const int quotes : {100, CControlStyle::maxTextLength})
    {
        SCOPED_TRACE(quotes);
        const juce::String caption = juce::String::repeatedString("\"", quotes);
        TempFolder temp;
        const auto file = temp / "SynthVo-GUI.xml";
        {
            // An older version's file with five captions of quotes, written between apostrophes.
            CGuiLayout user("Synth", file.getFullPathName());
            WriteUserLayout(user, 640);
            ASSERT_TRUE(user.WriteFile(true));
            // Marked as version 1.0, the file reads as another version, which is the case the
            // editor rewrites.
            auto text = file.loadFileAsString().replace("Version=\"1.1.4\"", "Version=\"1.0\"");
            for (const auto type : {FILTER_MENU, FILTER_DISP, PRESET_MENU, PRESET_DISP, GENERAL_MENU})
                text = text.replace("Text=\"" + user.styles.at(type).text + "\"", "Text='" + caption + "'");
            ASSERT_TRUE(file.replaceWithText(text));
        }
        juce::MemoryBlock before;
        ASSERT_TRUE(file.loadFileAsData(before));

        CapturingLogger log(7);
        {
            // As the editor does with a file of another version: read, then rewritten.
            CGuiLayout layout("Synth", file.getFullPathName());
            layout.instance = 7;
            bool versionDiffers = false;
            juce::String error;
            ASSERT_TRUE(layout.ReadFile(versionDiffers, error)) << error;
            ASSERT_TRUE(versionDiffers);
            ASSERT_EQ(caption, layout.styles.at(GENERAL_MENU).text);
            // Only the shorter caption may be rewritten; the one at the bound must be refused.
            const bool rewritten = quotes < CControlStyle::maxTextLength;
            EXPECT_EQ(rewritten, layout.WriteFile(true));
            juce::MemoryBlock after;
            ASSERT_TRUE(file.loadFileAsData(after));
            EXPECT_EQ(rewritten, before != after);
            EXPECT_EQ(rewritten ? ""
                                : "Warning: The layout file '" + file.getFullPathName().toStdString()
                                      + "' could not be written, as its reader would refuse what was to be written; "
                                        "it keeps what it held before.\n",
                      log.Lines());
        }

        // The next opening reads the captions again.
        CGuiLayout next("Synth", file.getFullPathName());
        bool versionDiffers = false;
        juce::String error;
        EXPECT_TRUE(next.ReadFile(versionDiffers, error)) << error;
        for (const auto type : {FILTER_MENU, FILTER_DISP, PRESET_MENU, PRESET_DISP, GENERAL_MENU})
            EXPECT_EQ(caption, next.styles.at(type).text) << ControlTypeNames[type];
        // Neither path sets the file aside.
        EXPECT_FALSE((temp / "SynthVo-GUI.xmi").exists());
    }
}

// A layout file that could not be parsed at all (no thread could be started for the parser) may
// be a sound one: it is neither set aside nor written over, and the next opening reads it.
TEST(GuiLayout, AFileThatCouldNotBeParsedAtAllStaysInPlace)
{
    TempFolder temp;
    const auto file = temp / "SynthVo-GUI.xml";
    const juce::String userText =
        juce::String(header)
        + "<Nelvotrix Id=\"mine\" Version=\"1.1.4\"><EDITOR_DIMENSIONS Width=\"321\" "
          "Height=\"99\"/></Nelvotrix>";
    ASSERT_TRUE(file.replaceWithText(userText));
    const auto before = file.loadFileAsString();
    {
        CGuiLayout layout("Synth", file.getFullPathName());
        bool versionDiffers = true;
        juce::String error;
        {
            // Thread starts fail while this is in scope; a nonzero Failed count proves the read
            // tried to start one.
            const nelvo::test::ThreadStartsFail noThreads;
            EXPECT_FALSE(layout.ReadFile(versionDiffers, error));
            ASSERT_GT(noThreads.Failed(), 0);
        }
        EXPECT_TRUE(error.isNotEmpty());
        // What the editor does without a file: the automatic layout, written.
        layout.editorWidth = 500;
        layout.FitControlsToWidth(false, false);
        layout.writeEnabled = true;
        // The file was not found bad, only not parsed, so the automatic layout must not replace
        // it.
        EXPECT_FALSE(layout.WriteFile(true));
    }
    EXPECT_EQ(before, file.loadFileAsString());
    EXPECT_FALSE((temp / "SynthVo-GUI.xmi").exists());

    CGuiLayout layout("Synth", file.getFullPathName());
    bool versionDiffers = true;
    juce::String error;
    EXPECT_TRUE(layout.ReadFile(versionDiffers, error)) << error;
    // With threads available again, the user's width of 321 reads back.
    EXPECT_EQ(321, layout.editorWidth);
}

TEST(GuiLayout, WritesOnlyWhenAskedAndEnabled)
{
    TempFolder temp;
    const auto file = temp / "SynthVo-GUI.xml";
    {
        CGuiLayout layout("Synth", file.getFullPathName());
        // No write is asked for.
        EXPECT_FALSE(layout.WriteFile(false));
        layout.writeEnabled = false;
        // A write is asked for but writeEnabled is false, so nothing is written either.
        EXPECT_FALSE(layout.WriteFile(true));
        EXPECT_FALSE(file.exists());
        // Enabled just before destruction, to show that the destructor writes nothing.
        layout.writeEnabled = true;
    } // destruction writes nothing
    EXPECT_FALSE(file.exists());

    CGuiLayout missing("Synth", file.getFullPathName());
    bool versionDiffers = false;
    juce::String error;
    // ReadFile fails for a missing file, for a folder at the path, and for an empty path.
    EXPECT_FALSE(missing.ReadFile(versionDiffers, error));
    CGuiLayout folder("Synth", temp.root().getFullPathName());
    EXPECT_FALSE(folder.ReadFile(versionDiffers, error));
    CGuiLayout none("Synth", {});
    EXPECT_FALSE(none.ReadFile(versionDiffers, error));
}
} // namespace

// Files that JUCE's XML parser would overflow the stack on, expand without end or read without
// limit are treated as files that do not parse: set aside, and the defaults used.
TEST(GuiLayout, HostileFilesAreSetAsideUnparsed)
{
    // Each text below must fail to read with an error, be kept whole under the .xmi name, and
    // leave the default styles in place.
    const struct
    {
        const char* name;
        juce::String text;
    } cases[] = {
        {"40,000 unclosed tags", "<Nelvotrix Id=\"x\">" + juce::String::repeatedString("<CONTROLS>", 40000)},
        {"40,000 nested tags closed", juce::String::repeatedString("<a>", 40000) + juce::String::repeatedString("</a>", 40000)},
        {"a stray quote in a tag, then 100,000 nested tags",
         "<Nelvotrix Id=\"x\"><a \"" + juce::String::repeatedString("<b>", 100000)},
        {"65 levels, nested deeper than any layout", juce::String::repeatedString("<a>", 65) + juce::String::repeatedString("</a>", 65)},
        {"entities that expand themselves",
         "<!DOCTYPE Nelvotrix [<!ENTITY a \"&a;&a;\">]><Nelvotrix Id=\"&a;\"/>"},
        {"larger than 1 MiB", "<Nelvotrix Id=\"x\">" + juce::String::repeatedString(" ", 1 << 20) + "</Nelvotrix>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const auto file = temp / "SynthVo-GUI.xml";
        ASSERT_TRUE(file.replaceWithText(c.text));
        CGuiLayout layout("Synth", file.getFullPathName());
        // An unread layout, to compare with the default styles.
        const CGuiLayout defaults("Synth", {});
        bool versionDiffers = true;
        juce::String error;
        EXPECT_FALSE(layout.ReadFile(versionDiffers, error));
        EXPECT_TRUE(error.isNotEmpty());
        EXPECT_FALSE(file.exists());
        // The set-aside file holds exactly the text that was written.
        EXPECT_EQ(c.text, (temp / "SynthVo-GUI.xmi").loadFileAsString());
        EXPECT_TRUE(layout.styles == defaults.styles);
    }

    // A shallow file with comments, instructions and quoted '>' still reads.
    TempFolder temp;
    const auto file = temp / "SynthVo-GUI.xml";
    // The <a> tags inside the comment and the processing instruction, and the > inside the quoted
    // Id, must not count as nesting, so the file reads.
    ASSERT_TRUE(file.replaceWithText(juce::String(header)
                                     + "<!-- <a><a><a> --><Nelvotrix Id=\"a>b\" Version=\"1.1.4\"><?pi <a><a>?>"
                                       "<EDITOR_DIMENSIONS Width=\"321\" Height=\"45\"/></Nelvotrix>"));
    CGuiLayout layout("Synth", file.getFullPathName());
    bool versionDiffers = true;
    juce::String error;
    EXPECT_TRUE(layout.ReadFile(versionDiffers, error)) << error;
    EXPECT_EQ(321, layout.editorWidth);
}

TEST(GuiLayout, FifoInPlaceOfTheFileIsNotWaitedFor)
{
    TempFolder temp;
    const auto file = temp / "SynthVo-GUI.xml";
    const auto path = file.getFullPathName().toStdString();
    // Opening a FIFO for reading blocks until a writer appears; the read must return instead of
    // waiting.
    ASSERT_TRUE(nelvo::test::MakeFifo(path));
    CGuiLayout layout("Synth", file.getFullPathName());
    // Starts true, so a false result comes from ReadFile.
    bool read = true;
    EXPECT_TRUE(nelvo::test::ReadOfFifoReturns(path,
                                               [&]
                                               {
                                                   bool versionDiffers = false;
                                                   juce::String error;
                                                   read = layout.ReadFile(versionDiffers, error);
                                               }));
    EXPECT_FALSE(read);
    EXPECT_TRUE(std::filesystem::is_fifo(path)); // no file: nothing set aside
}

// Font numbers from a layout file are clamped to what JUCE can lay out; painting every control's
// text with them then ends normally and harms no other row (an extra kerning of -1e6 used to
// crash JUCE's text layout). A number whose exponent JUCE cannot add up (it overflows an int:
// undefined behaviour) counts as not given.
TEST(GuiLayout, ExtremeFontNumbersAreClampedAndPaintWithoutHarmToTheOtherRows)
{
    TempFolder temp;
    const auto file = temp / "SynthVo-GUI.xml";
    ASSERT_TRUE(file.replaceWithText(
        juce::String(header)
        + "<Nelvotrix Id=\"x\"><CONTROLS>"
          "<DEFAULTS><TEXT Text=\"Defaults\"><FONT Height=\"14\" ExtraKerningFactor=\"-1e6\"/></TEXT></DEFAULTS>"
          "<PILOT><TEXT Text=\"Pilot\"><FONT ExtraKerningFactor=\"1e6\" HorizontalScale=\"1e6\"/></TEXT></PILOT>"
          "<FILTER_MENU><TEXT Text=\"Bank\"><FONT HorizontalScale=\"1e-9\" Height=\"1e9\"/></TEXT></FILTER_MENU>"
          "<FILTER_INFO><TEXT Text=\"Info\"><FONT Height=\"1e-9\" ExtraKerningFactor=\"-0.125\" "
          "HorizontalScale=\"0\"/></TEXT></FILTER_INFO>"
          "<FILTER_DISP><TEXT Text=\"Disp\"><FONT Height=\"1e9999999999\" HorizontalScale=\"2.E+000123456789012\" "
          "ExtraKerningFactor=\"5e-99999999999\"/></TEXT></FILTER_DISP>"
          "</CONTROLS></Nelvotrix>"));
    CGuiLayout layout("Synth", file.getFullPathName());
    bool versionDiffers = false;
    juce::String error;
    ASSERT_TRUE(layout.ReadFile(versionDiffers, error));

    struct Expected
    {
        ControlType type;
        float height, scale, kerning;
    };
    // Height clamps to 0.1..10000, scale to 0.25..4 and kerning to -0.25..1. DEFAULTS' -1e6
    // kerning gives -0.25, which PILOT's height of 14 and the other fonts' missing values inherit
    // in the same way. FILTER_DISP's exponents overflow an int, so each of its values counts as
    // not given and it keeps DEFAULTS' 14, 1 and -0.25. By contrast, a plain 1e9 height clamps to
    // 10000.
    const Expected expected[] = {
        {DEFAULTS, 14.0f, 1.0f, -0.25f},
        {PILOT, 14.0f, 4.0f, 1.0f},
        {FILTER_MENU, 10000.0f, 0.25f, -0.25f},
        {FILTER_INFO, 0.1f, 1.0f, -0.125f}, // a scale of 0: DEFAULTS' scale
        {FILTER_DISP, 14.0f, 1.0f, -0.25f},
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE(ControlTypeNames[e.type]);
        const auto& font = layout.styles.at(e.type).font;
        EXPECT_FLOAT_EQ(e.height, font.getHeight());
        EXPECT_FLOAT_EQ(e.scale, font.getHorizontalScale());
        EXPECT_FLOAT_EQ(e.kerning, font.getExtraKerningFactor());
    }

    // Each style's text drawn as the bar's labels draw it, one row each, with its own font.
    juce::Component row;
    // One 24-pixel row per style: a 22-pixel label and a 2-pixel gap.
    row.setSize(240, 24 * static_cast<int>(layout.styles.size()));
    std::vector<std::unique_ptr<juce::Label>> labels;
    int y = 0;
    for (const auto& [type, style] : layout.styles)
    {
        auto label = std::make_unique<juce::Label>(juce::String(ControlTypeNames[type]),
                                                   style.text.isNotEmpty() ? style.text : juce::String("Text"));
        label->setFont(style.font);
        label->setColour(juce::Label::textColourId, juce::Colours::black);
        label->setColour(juce::Label::backgroundColourId, juce::Colours::white);
        label->setBounds(0, y, row.getWidth(), 22);
        row.addAndMakeVisible(*label);
        labels.push_back(std::move(label));
        y += 24;
    }
    const auto picture = nelvo::test::Snapshot(row);
    // Saved for a person to look at; the stream is moved to the start and truncated because
    // FileOutputStream appends to an existing file.
    juce::FileOutputStream out(juce::File(nelvo::test::picturePath("layout-extreme-fonts.png")));
    out.setPosition(0);
    out.truncate();
    juce::PNGImageFormat().writeImageToStream(picture, out);

    // Painting the extreme fonts harms no other row: every row of an ordinary font (DEFAULTS at
    // 14 px with kerning -0.25 among them) shows ink. (The extreme ones may show none: a glyph
    // 10,000 px high, or 0.1 px high.)
    int rowIndex = 0;
    // Walks the styles in the same order as the loop that laid out the rows, so rowIndex finds
    // each style's row.
    for (const auto& entry : layout.styles)
    {
        const auto type = entry.first;
        const int top = 24 * rowIndex++;
        // These three fonts clamp to sizes that may draw no ink at all.
        if (type == PILOT || type == FILTER_MENU || type == FILTER_INFO)
            continue;
        SCOPED_TRACE(ControlTypeNames[type]);
        int dark = 0;
        for (int x = 0; x < picture.getWidth(); ++x)
            for (int yy = top; yy < top + 22; ++yy)
                dark += (nelvo::test::Argb(picture, x, yy) & 0xFF) < 0x80 ? 1 : 0;
        EXPECT_GT(dark, 0);
    }
}

// A control lays out its whole text at every paint: a style keeps no more text than a control
// shows (900,000 characters in DEFAULTS, which every control takes, made each paint take a
// second). A caption of ordinary length, and one at the bound, are kept as written.
TEST(GuiLayout, TextsAreKeptToWhatAControlShows)
{
    const auto longText = juce::String::repeatedString("Wide ", 180000); // 900,000 characters
    const auto atBound = juce::String::repeatedString("x", CControlStyle::maxTextLength);
    struct Case
    {
        const char* what;
        juce::String defaultsText, menuText;
        juce::String expectedDefaults, expectedMenu;
    };
    // Text longer than maxTextLength is cut to its first maxTextLength characters, and text
    // exactly at the bound is kept. PRESET_MENU has no TEXT and takes DEFAULTS' text after the
    // cut. The first case gives its menu caption as UTF-8 bytes, which must read back unchanged.
    const Case cases[] = {
        {"ordinary captions", "Defaults", juce::CharPointer_UTF8("Men\xc3\xbc"), "Defaults",
         juce::CharPointer_UTF8("Men\xc3\xbc")},
        {"900,000 characters in DEFAULTS", longText, "Bank",
         longText.substring(0, CControlStyle::maxTextLength), "Bank"},
        {"one at the bound, one beyond it", atBound, atBound + "yz", atBound, atBound},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const auto file = temp / "SynthVo-GUI.xml";
        auto root = std::make_unique<juce::XmlElement>("Nelvotrix");
        root->setAttribute("Id", "x");
        auto* controls = root->createNewChildElement("CONTROLS");
        controls->createNewChildElement("DEFAULTS")
            ->createNewChildElement("TEXT")
            ->setAttribute("Text", c.defaultsText);
        controls->createNewChildElement("FILTER_MENU")
            ->createNewChildElement("TEXT")
            ->setAttribute("Text", c.menuText);
        controls->createNewChildElement("PRESET_MENU");
        // Written with JUCE's own writer rather than the layout's, so texts beyond the bound reach
        // the file.
        ASSERT_TRUE(root->writeTo(file));
        CGuiLayout layout("Synth", file.getFullPathName());
        bool versionDiffers = false;
        juce::String error;
        ASSERT_TRUE(layout.ReadFile(versionDiffers, error)) << error;
        EXPECT_EQ(c.expectedDefaults, layout.styles.at(DEFAULTS).text);
        EXPECT_EQ(c.expectedDefaults, layout.styles.at(PRESET_MENU).text); // DEFAULTS' text
        EXPECT_EQ(c.expectedMenu, layout.styles.at(FILTER_MENU).text);
    }
}
