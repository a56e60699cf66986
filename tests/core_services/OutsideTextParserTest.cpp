// JUCE's parsers of outside texts within bounds: whatever the text, the parse cannot overflow a
// stack, and a text that would cost too much is refused before JUCE sees it.

#include "LocalSettingsFile.h"
#include "OutsideTextParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include <sys/stat.h>

namespace
{
// A caller's stack far smaller than the parse of a deep text needs: the parse must not run on it.
constexpr std::size_t smallStack = 128u * 1024u;

void OnSmallStack(const std::function<void()>& work)
{
    ASSERT_TRUE(OutsideTextParser::RunWithStack(smallStack, work));
}

// The deepest nesting of open, repeated and closed by close, that the work bound lets through;
// each open and close together hold starts characters at which a level may start.
int DeepestAllowed(const char* open, const char* close, int starts)
{
    const auto fits = [&](int depth)
    {
        const auto length = static_cast<std::uint64_t>(depth) * (std::strlen(open) + std::strlen(close));
        return (static_cast<std::uint64_t>(depth) * starts + 1) * (length + 1) <= OutsideTextParser::maxWork;
    };
    int depth = 1;
    while (fits(depth + 1))
        ++depth;
    return depth;
}

juce::String Nested(const char* open, const char* close, int depth)
{
    return juce::String::repeatedString(open, depth) + juce::String::repeatedString(close, depth);
}
} // namespace

// The deepest texts that reach JUCE's parsers, parsed from a caller with a small stack: each
// parses on a stack of its own and is refused for its depth (the caller only ever holds shallow
// trees); the shallow forms of the same texts parse.
TEST(OutsideTextParser, DeepestTextsWithinTheBoundsParseOnTheirOwnStack)
{
    const int xmlDepth = DeepestAllowed("<a>", "</a>", 2);
    const int jsonDepth = DeepestAllowed("[", "]", 1);
    // Far more than a small stack holds.
    ASSERT_GT(xmlDepth, 3000);
    ASSERT_GT(jsonDepth, 3000);

    OnSmallStack(
        [&]
        {
            juce::String error;
            EXPECT_EQ(nullptr, OutsideTextParser::ParseXml(Nested("<a>", "</a>", xmlDepth), error));
            EXPECT_TRUE(error.contains("deeper")) << error;
            // Left open: JUCE's own error at the deepest level.
            EXPECT_EQ(nullptr, OutsideTextParser::ParseXml(juce::String::repeatedString("<a>", xmlDepth), error));
            EXPECT_TRUE(error.isNotEmpty());
            // Tags inside an unknown entity are parsed as tags too.
            EXPECT_EQ(nullptr, OutsideTextParser::ParseXml("<r>&" + Nested("<a>", "</a>", xmlDepth - 10) + ";</r>", error));

            juce::var value;
            EXPECT_FALSE(OutsideTextParser::ParseJson(Nested("[", "]", jsonDepth), value));
            EXPECT_FALSE(OutsideTextParser::ParseJson(juce::String::repeatedString("{\"a\":", jsonDepth / 5), value));
            EXPECT_FALSE(OutsideTextParser::ParseJson(juce::String::repeatedString("[", jsonDepth), value));

            const auto limit = OutsideTextParser::maxDepth;
            const auto root = OutsideTextParser::ParseXml(Nested("<a>", "</a>", limit), error);
            ASSERT_NE(nullptr, root) << error;
            EXPECT_EQ(limit, OutsideTextParser::Depth(*root));
            EXPECT_EQ(nullptr, OutsideTextParser::ParseXml(Nested("<a>", "</a>", limit + 1), error));
            ASSERT_TRUE(OutsideTextParser::ParseJson(Nested("[", "]", limit), value));
            EXPECT_EQ(limit, OutsideTextParser::Depth(value));
            EXPECT_FALSE(OutsideTextParser::ParseJson(Nested("[", "]", limit + 1), value));
        });
}

// Texts on which JUCE's parsers would scan the rest of the text again at each of many places
// (hours for a text of a megabyte) are refused; so are document type declarations, whose
// entities JUCE expands recursively, and processing instructions inside elements, on which
// JUCE's parser loops without end.
TEST(OutsideTextParser, CostlyTextsAreRefused)
{
    const int megabyte = 1 << 20;
    const struct
    {
        const char* name;
        juce::String text;
    } xmlCases[] = {
        {"entities without an end", "<a>" + juce::String::repeatedString("&", megabyte)},
        {"an attribute of entities without an end", "<a b=\"" + juce::String::repeatedString("&", megabyte)},
        {"end tags without '>'", juce::String::repeatedString("<a>", 20000) + "</" + juce::String::repeatedString("x", megabyte)},
        {"attributes by the hundred thousand", "<a " + juce::String::repeatedString("b=\"\" ", megabyte / 5) + "/>"},
        {"a document type declaration", "<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]><a b=\"&e;\"/>"},
        // JUCE's parser would never end on this one (found by fuzzing the layout file).
        {"a processing instruction inside an element, text after it", "<?xml version=\"1.0\"?><a><?x?>b</a>"},
        {"text, an instruction, a comment, then text", "<a>x<?p?> <!-- c --> y</a>"},
        // JUCE's parser would read past the end of these (found by fuzzing the layout file).
        {"an unfinished hexadecimal reference at the end", "<a>&#x"},
        {"an unfinished hexadecimal reference with digits at the end", "<a b=\"&#X12345678"},
    };
    for (const auto& c : xmlCases)
    {
        SCOPED_TRACE(c.name);
        juce::String error;
        EXPECT_EQ(nullptr, OutsideTextParser::ParseXml(c.text, error));
        EXPECT_TRUE(error.isNotEmpty());
    }

    juce::var value;
    // Each new key is looked up among all keys before it.
    std::string keys = "{";
    for (int i = 0; i < 100000; ++i)
        keys += "\"k" + std::to_string(i) + "\":0,";
    EXPECT_FALSE(OutsideTextParser::ParseJson(juce::String(keys + "\"z\":0}"), value));
    // Digits beyond what 64 bits hold, wherever they stand.
    EXPECT_FALSE(OutsideTextParser::ParseJson("['\"', 1234567890123456789012]", value));
    // After a '-', JUCE takes any character as the first digit (found by fuzzing the map file).
    EXPECT_FALSE(OutsideTextParser::ParseJson("[-\"555555555555555555]", value));
    EXPECT_FALSE(OutsideTextParser::ParseJson("[- x5555555555555]", value));
    // JUCE adds up an exponent's digits in an int without a check (found by fuzzing the map file).
    for (const char* text : {"{\"UID\": 1e9999999999}", "[1.5E+00012345678901]", "[0.e-1000000000]", "[-7E99999999999]"})
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(OutsideTextParser::ParseJson(text, value));
    }
    ASSERT_TRUE(OutsideTextParser::ParseJson("[1e-999999999, 2E+0000000000003, \"e12345678901\", 4.5e1]", value));
    EXPECT_EQ(0.0, static_cast<double>(value[0]));
    EXPECT_EQ(2000.0, static_cast<double>(value[1]));
    EXPECT_EQ(45.0, static_cast<double>(value[3]));

    // What the files of the plug-in hold parses.
    juce::String error;
    EXPECT_NE(nullptr, OutsideTextParser::ParseXml("<?xml version=\"1.0\"?><!-- c --><a b=\"&amp;\"><c>t&lt;</c></a>", error))
        << error;
    EXPECT_NE(nullptr, OutsideTextParser::ParseXml("<a><?p <b>?> <!-- c --><c/>t<?q?></a>", error)) << error;
    ASSERT_TRUE(OutsideTextParser::ParseJson(R"({"UID":'NfxP',"Compatible_UIDs":[123456789012345678,"abcd"]})", value));
    EXPECT_EQ("NfxP", value.getProperty("UID", {}).toString());
}

// After a '-' JUCE's JSON parser takes the next character as the first digit also when it is the
// zero that ends the text, and reads on past it: bytes after a zero inside a file were read as
// digits (found by fuzzing the map file). A '-' that only white space follows to the end is
// refused, wherever the text ends.
TEST(OutsideTextParser, JsonEndingInAMinusIsRefused)
{
    const auto withZero = [](const std::string& before, const std::string& after) { return before + '\0' + after; };
    const std::string texts[] = {
        "[-",
        "{\"a\":[1, - \t",
        withZero("[-", "12]"),
        withZero("{\"UID\":1,\"Compatible_UIDs\":[2,- ", "55555555555555555555]}"),
    };
    for (const auto& bytes : texts)
    {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        juce::var value;
        EXPECT_FALSE(OutsideTextParser::ParseJson(juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size())), value));
    }
    juce::var value;
    ASSERT_TRUE(OutsideTextParser::ParseJson("[-1, - 2]", value));
    EXPECT_EQ(-2, static_cast<int>(value[1]));
}

// JUCE's character pointer steps over as many bytes as a leading byte announces, past the end of
// the text too (AddressSanitizer shows the read): a text that is no UTF-8 never reaches a parser.
// (JUCE's String keeps some such bytes as they are; the first text here was found by fuzzing.)
TEST(OutsideTextParser, TextsThatAreNoUtf8AreRefused)
{
    for (const char* bytes : {"\xBC\xDE", "<a b=\"\xF4", "[\"\xC3\x28\"]"})
    {
        SCOPED_TRACE(::testing::PrintToString(std::string(bytes)));
        const auto text = juce::String::fromUTF8(bytes, static_cast<int>(std::strlen(bytes)));
        ASSERT_FALSE(juce::CharPointer_UTF8::isValidString(text.toRawUTF8(), 1 << 20));
        juce::String error;
        EXPECT_EQ(nullptr, OutsideTextParser::ParseXml(text, error));
        EXPECT_TRUE(error.isNotEmpty());
        juce::var value;
        EXPECT_FALSE(OutsideTextParser::ParseJson(text, value));
    }
}

// Overlong forms pass JUCE's own check, and one of zero ends JUCE's count of a string before its
// copy does (AddressSanitizer: heap-buffer-overflow; found by fuzzing the local settings).
TEST(OutsideTextParser, OverlongFormsAreRefused)
{
    for (const char* bytes : {"<A\xC0\x80<B/>", "<a b=\"\xE0\x80\x80\"/>", "<a>\xF0\x80\x80\x80</a>", "<a>\xED\xA0\x80</a>"})
    {
        SCOPED_TRACE(::testing::PrintToString(std::string(bytes)));
        juce::StringPairArray values;
        EXPECT_EQ(OutsideTextParser::PropertiesRead::Refused,
                  OutsideTextParser::ReadProperties(juce::MemoryBlock(bytes, std::strlen(bytes)), values));
    }
}

// A value of the text form that holds an element after text is written out by JUCE with a null
// line break (the host would end); found by fuzzing the local settings. Such a file is not read;
// a value that holds elements otherwise is read as JUCE reads it.
TEST(OutsideTextParser, PropertyValuesJuceCannotWriteOnOneLineAreNotRead)
{
    const auto read = [](const char* text, juce::StringPairArray& values)
    {
        const juce::MemoryBlock bytes(text, std::strlen(text));
        return OutsideTextParser::ReadProperties(bytes, values);
    };
    juce::StringPairArray values;
    EXPECT_NE(OutsideTextParser::PropertiesRead::Read,
              read("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"Id\" val=\"Synth\"/>"
                   "<VALUE name=\"FTGH\"><x>t<y><z/></y></x></VALUE></PROPERTIES>",
                   values));
    EXPECT_EQ(values.size(), 0);

    ASSERT_EQ(OutsideTextParser::PropertiesRead::Read,
              read("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"Id\" val=\"Synth\"/>"
                   "<VALUE name=\"FTGH\"><x><y a=\"1\"/></x></VALUE></PROPERTIES>",
                   values));
    EXPECT_EQ(values["Id"], "Synth");
    EXPECT_EQ(values["FTGH"], "<x><y a=\"1\"/></x>");
}

// The local settings file takes its values from the bytes that were checked, never from the file
// at its path, which may have been swapped meanwhile (here: another file, and then a FIFO, which
// would block a reader); what it saves, JUCE's own properties file reads back.
TEST(OutsideTextParser, LocalSettingsComeFromTheCheckedBytesOnly)
{
    const auto folder = juce::File::createTempFile("nelvo_local_settings");
    ASSERT_TRUE(folder.createDirectory().wasOk());
    const auto path = folder.getChildFile("SynthVo.vld");
    const auto written = folder.getChildFile("checked.vld");
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    const auto write = [&](const juce::File& file, const char* id)
    {
        juce::PropertiesFile properties(file, options);
        properties.setValue("Id", id);
        return properties.save();
    };
    ASSERT_TRUE(write(written, "Synth"));
    juce::MemoryBlock checked;
    ASSERT_TRUE(written.loadFileAsData(checked));

    ASSERT_TRUE(write(path, "Swapped in"));
    {
        LocalSettingsFile file(path, -1, true);
        ASSERT_TRUE(file.Load(checked));
        EXPECT_TRUE(file.isValidFile());
        EXPECT_EQ(file.getValue("Id"), "Synth");
    }

    ASSERT_TRUE(path.deleteFile());
    ASSERT_EQ(::mkfifo(path.getFullPathName().toRawUTF8(), 0600), 0);
    {
        LocalSettingsFile file(path, -1, true);
        ASSERT_TRUE(file.Load(checked));
        EXPECT_EQ(file.getValue("Id"), "Synth");
    }
    ASSERT_TRUE(path.deleteFile());

    {
        LocalSettingsFile file(path, -1, false);
        ASSERT_TRUE(file.Load(checked));
        file.setValue("LRUBD", "banks");
        ASSERT_TRUE(file.save());
    }
    juce::PropertiesFile readBack(path, options);
    EXPECT_TRUE(readBack.isValidFile());
    EXPECT_EQ(readBack.getValue("Id"), "Synth");
    EXPECT_EQ(readBack.getValue("LRUBD"), "banks");
    EXPECT_TRUE(folder.deleteRecursively());
}
