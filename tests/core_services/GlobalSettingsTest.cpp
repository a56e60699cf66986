// The global settings XML file: version compare, setting a foreign or broken file aside, values.

#include "GlobalSettings.h"
#include "TempFolder.h"
#include "ThreadStartFailure.h"

#include <gtest/gtest.h>

namespace
{
// A file that is set aside takes the name with the ".xmi" extension, replacing any file set aside
// earlier, and the ".xml" file is gone.
enum class After
{
    Kept,
    SetAside
};

// result is Load's return value, older is the flag Load sets, and errorText says whether Load gave
// an error text; the last two fields are the values read, and the defaults are LogToFile false and
// UseSubDirs true.
struct LoadCase
{
    const char* name;
    const char* content;
    bool result;
    bool older;
    bool errorText;
    After after;
    bool logToFile;
    bool useSubDirs;
};

// LogToFile "1" reads as true and UseSubDirs "no" as false, so a row that shows true then false
// read the children, while false then true means the defaults were kept.
const char* const kChildren = "<LogToFile V=\"1\"/><UseSubDirs V=\"no\"/>";

// The closing name is separate so a row can use a different or differently cased root element
// name.
std::string Doc(const char* rootAndAttributes, const char* children = kChildren,
                const char* closing = "GlobalSettings")
{
    return std::string("<?xml version=\"1.0\"?>\n<") + rootAndAttributes + ">" + children + "</" + closing
           + ">";
}

TEST(GlobalSettings, LoadTable)
{
    const std::string same = Doc("GlobalSettings Id=\"Nelvotrix\" Version=\"1.0.2.0\"");
    const std::string older = Doc("GlobalSettings Id=\"Nelvotrix\" Version=\"1.0.1.9\"");
    const std::string newer = Doc("GlobalSettings Id=\"Nelvotrix\" Version=\"1.0.3.0\"");
    // 0 is less than 1 in the first number, so the file counts as older even though every later
    // number is larger.
    const std::string olderMajorNewerMinor = Doc("GlobalSettings Id=\"Nelvotrix\" Version=\"0.9.9.9\"");
    const std::string noVersion = Doc("GlobalSettings Id=\"Nelvotrix\"");
    // The element names and the Id value differ in case, while " yes" with a leading space and "t"
    // both read as true.
    const std::string caseOfNames = Doc("globalSETTINGS Id=\"NELVOTRIX\" Version=\"1.0.2.0\"",
                                        "<logtofile V=\" yes\"/><USESUBDIRS V=\"t\"/>", "globalSETTINGS");
    const std::string wrongRoot = Doc("Settings Id=\"Nelvotrix\" Version=\"1.0.2.0\"", kChildren, "Settings");
    const std::string noId = Doc("GlobalSettings Version=\"1.0.2.0\"");
    const std::string markerId = Doc("GlobalSettings Id=\"@!\xc2\xa7\xc3\xbc\" Version=\"1.0.2.0\"");
    const std::string otherId = Doc("GlobalSettings Id=\"Other\" Version=\"1.0.2.0\"");
    // "ID" is not "Id", so the Id counts as missing and the file is set aside.
    const std::string idAttributeCase = Doc("GlobalSettings ID=\"Nelvotrix\" Version=\"1.0.2.0\"");
    const std::string childWithoutValue =
        Doc("GlobalSettings Id=\"Nelvotrix\" Version=\"1.0.2.0\"", "<LogToFile/><UseSubDirs V=\"Y\"/>");
    const std::string noChildren = Doc("GlobalSettings Id=\"Nelvotrix\" Version=\"1.0.2.0\"", "");

    const LoadCase cases[] = {
        {"same version", same.c_str(), true, false, false, After::Kept, true, false},
        {"older version read and flagged", older.c_str(), true, true, false, After::Kept, true, false},
        {"first differing number decides", olderMajorNewerMinor.c_str(), true, true, false, After::Kept, true,
         false},
        {"newer version refused and kept", newer.c_str(), false, false, false, After::Kept, false, true},
        {"missing version counts as older", noVersion.c_str(), true, true, false, After::Kept, true, false},
        {"element names and Id ignore case", caseOfNames.c_str(), true, false, false, After::Kept, true,
         true},
        {"wrong root set aside", wrongRoot.c_str(), false, false, false, After::SetAside, false, true},
        {"missing Id set aside", noId.c_str(), false, false, false, After::SetAside, false, true},
        {"the missing-Id marker itself set aside", markerId.c_str(), false, false, false, After::SetAside,
         false, true},
        {"wrong Id set aside", otherId.c_str(), false, false, false, After::SetAside, false, true},
        {"attribute names are exact", idAttributeCase.c_str(), false, false, false, After::SetAside, false,
         true},
        {"parse error set aside with the parser's text",
         "<GlobalSettings Id=\"Nelvotrix\" Version=\"1.0.2.0\"><LogToFile V=\"1\"></GlobalSettings>", false,
         false, true, After::SetAside, false, true},
        {"child without V reads false", childWithoutValue.c_str(), true, false, false, After::Kept, false,
         true},
        {"missing children keep the defaults", noChildren.c_str(), true, false, false, After::Kept, false,
         true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        nelvo::test::TempFolder t;
        const auto file = t / "Global.xml";
        const auto asideFile = t / "Global.xmi";
        // An earlier file set aside is put in place so the test can see whether Load replaces it.
        ASSERT_TRUE(asideFile.replaceWithText("an earlier file set aside"));
        // The content is written as given, with no byte-order mark and no change of line endings.
        ASSERT_TRUE(file.replaceWithText(c.content, false, false, nullptr));

        Nelvo::GlobalSettings settings("Nelvotrix");
        settings.path = file.getFullPathName();
        // isOlder starts as the opposite of the expected value and errorText holds leftover text,
        // so each check proves that Load wrote it.
        bool isOlder = !c.older;
        juce::String errorText("left over");

        EXPECT_EQ(c.result, settings.Load(isOlder, errorText));
        EXPECT_EQ(c.older, isOlder);
        EXPECT_EQ(c.errorText, errorText.isNotEmpty()) << errorText;
        EXPECT_EQ(c.logToFile, settings.data.LogToFile);
        EXPECT_EQ(c.useSubDirs, settings.data.UseSubDirs);

        if (c.after == After::Kept)
        {
            EXPECT_EQ(juce::String(c.content), file.loadFileAsString());
            EXPECT_EQ("an earlier file set aside", asideFile.loadFileAsString());
        }
        else
        {
            EXPECT_FALSE(file.exists());
            EXPECT_EQ(juce::String(c.content), asideFile.loadFileAsString());
        }
    }
}

// With no path, with an empty file, or with a folder as the path, Load refuses without giving an
// error text, and the empty file is not set aside.
TEST(GlobalSettings, UnusableFilesAreNotTouched)
{
    nelvo::test::TempFolder t;
    Nelvo::GlobalSettings settings("Nelvotrix");
    bool older = true;
    juce::String errorText("x");

    EXPECT_FALSE(settings.IsFileUsable());
    EXPECT_FALSE(settings.Load(older, errorText));
    EXPECT_FALSE(older);
    EXPECT_TRUE(errorText.isEmpty());

    const auto empty = t / "Empty.xml";
    ASSERT_TRUE(empty.create().wasOk());
    settings.path = empty.getFullPathName();
    EXPECT_FALSE(settings.IsFileUsable());
    EXPECT_FALSE(settings.Load(older, errorText));
    EXPECT_TRUE(empty.existsAsFile());

    settings.path = t.root().getFullPathName();
    EXPECT_FALSE(settings.IsFileUsable());
}

// Booleans are written as "1" and "0", and ReadFromXml reads them back from the element built in
// memory.
TEST(GlobalSettings, WrittenValuesReadBack)
{
    Nelvo::GlobalSettings writer("Nelvotrix");
    writer.data.LogToFile = true;
    writer.data.UseSubDirs = false;
    juce::XmlElement root("GlobalSettings");
    writer.WriteToXml(root);

    EXPECT_EQ("1", root.getChildByName("LogToFile")->getStringAttribute("V"));
    EXPECT_EQ("0", root.getChildByName("UseSubDirs")->getStringAttribute("V"));

    Nelvo::GlobalSettings reader("Nelvotrix");
    juce::String errorText;
    EXPECT_TRUE(reader.ReadFromXml(root, errorText));
    EXPECT_TRUE(reader.data.LogToFile);
    EXPECT_FALSE(reader.data.UseSubDirs);
}

// Missing parts of the version read as 0, and text that is not a number gives all zeros; "255.7"
// becomes {255, 7, 0, 0}.
TEST(GlobalSettings, VersionText)
{
    using V = Nelvo::GlobalSettings::Version;
    EXPECT_EQ((V{1, 0, 2, 0}), Nelvo::GlobalSettings("Nelvotrix").version);
    EXPECT_EQ((V{1, 0, 2, 0}), Nelvo::GlobalSettings::ParseVersion("1.0.2.0"));
    EXPECT_EQ((V{0, 0, 0, 0}), Nelvo::GlobalSettings::ParseVersion("0.0.0"));
    EXPECT_EQ((V{255, 7, 0, 0}), Nelvo::GlobalSettings::ParseVersion("255.7"));
    EXPECT_EQ((V{0, 0, 0, 0}), Nelvo::GlobalSettings::ParseVersion("abc"));
}
} // namespace

// A sound file that could not be parsed at all (no thread could be started for the parser) is not
// read, and not set aside either: the next start reads it.
TEST(GlobalSettings, AFileThatCouldNotBeParsedAtAllIsLeftAlone)
{
    nelvo::test::TempFolder t;
    const auto file = t / "Global.xml";
    const auto content = Doc("GlobalSettings Id=\"Nelvotrix\" Version=\"1.0.2.0\"");
    ASSERT_TRUE(file.replaceWithText(content, false, false, nullptr));
    Nelvo::GlobalSettings settings("Nelvotrix");
    settings.path = file.getFullPathName();
    bool older = true;
    juce::String errorText;
    {
        // Thread starts fail only while noThreads lives, and Failed() counts those failures, which
        // proves the parser was really stopped.
        const nelvo::test::ThreadStartsFail noThreads;
        EXPECT_FALSE(settings.Load(older, errorText));
        ASSERT_GT(noThreads.Failed(), 0);
    }
    // Once threads can start again, the untouched file loads normally and its LogToFile value of
    // "1" is read.
    EXPECT_EQ(juce::String(content), file.loadFileAsString());
    EXPECT_FALSE((t / "Global.xmi").exists());
    EXPECT_TRUE(settings.Load(older, errorText)) << errorText;
    EXPECT_TRUE(settings.data.LogToFile);
}
