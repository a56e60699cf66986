// The local settings file and the last-used folders of the file dialogs.

#include "../support/FifoRead.h"
#include "CSettings.h"
#include "CapturingLogger.h"
#include "ChildProcess.h"
#include "SLogEntry.h"
#include "MessagePump.h"
#include "FolderSyncAnswer.h"
#include "TempFolder.h"
#include "WriteWithinSizeLimit.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace
{
juce::PropertiesFile::Options FileOptions()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    options.millisecondsBeforeSaving = 0;
    return options;
}

// Writes a properties file in the local settings form with the given values.
void WriteSettings(const juce::File& file, const juce::StringPairArray& values)
{
    juce::PropertiesFile properties(file, FileOptions());

    for (const auto& key : values.getAllKeys())
        properties.setValue(key, values[key]);

    ASSERT_TRUE(properties.save());
}

// JUCE's binary form: "PROP", the count, then zero-ended key and value texts (each value "v");
// packed: "CPRP", then the same after the count, compressed.
void WriteBinaryForm(const juce::File& file, const juce::StringArray& keys, bool packed)
{
    juce::MemoryOutputStream out;
    out.write(packed ? "CPRP" : "PROP", 4);
    {
        juce::GZIPCompressorOutputStream compressed(out, 9);
        juce::OutputStream& values = packed ? static_cast<juce::OutputStream&>(compressed) : out;
        values.writeInt(keys.size());
        for (const auto& key : keys)
            values << key << '\0' << "v" << '\0';
    }
    ASSERT_TRUE(file.replaceWithData(out.getData(), out.getDataSize()));
}

// The bytes of a local settings file of 28 values ("Id" = "Synth" first), in JUCE's binary form:
// "PROP", the count and the zero-ended texts; packed: "CPRP", then the same compressed, in zlib's
// own form (windowBits 0, as JUCE writes it) or another. count: the count written.
juce::MemoryBlock TwentyEightValues(bool packed, int windowBits = 0, int count = 28)
{
    juce::MemoryOutputStream out;
    out.write(packed ? "CPRP" : "PROP", 4);
    {
        std::optional<juce::GZIPCompressorOutputStream> compressed;
        if (packed)
            compressed.emplace(out, 9, windowBits);
        juce::OutputStream& values = packed ? static_cast<juce::OutputStream&>(*compressed) : out;
        values.writeInt(count);
        values.writeString("Id");
        values.writeString("Synth");
        for (int i = 1; i < 28; ++i)
        {
            values.writeString("K" + juce::String(i));
            values.writeString("the value of key " + juce::String(i));
        }
    }
    return out.getMemoryBlock();
}

// Writes the bytes, changed by change.
void WriteChanged(const juce::File& file, juce::MemoryBlock bytes,
                  const std::function<void(juce::MemoryBlock&)>& change)
{
    change(bytes);
    ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
}

void CutInHalf(juce::MemoryBlock& bytes)
{
    bytes.setSize(bytes.getSize() / 2);
}

// count keys alike up to their last characters: each is compared in full with those before it.
juce::StringArray KeysAlike(int count, int length)
{
    juce::StringArray keys;
    for (int i = 0; i < count; ++i)
        keys.add(juce::String::repeatedString("K", length - 4) + juce::String(i).paddedLeft('0', 4));
    return keys;
}

juce::StringPairArray ReadSettings(const juce::File& file)
{
    juce::PropertiesFile properties(file, FileOptions());
    return properties.getAllProperties();
}

struct OpenCase
{
    const char* name;
    std::optional<juce::StringPairArray> before; // none: no file; an empty array with corrupt: bytes
    bool corrupt;
    bool expected;
    juce::StringPairArray after; // after the settings object is deleted
};

juce::StringPairArray Values(std::initializer_list<std::pair<const char*, const char*>> values)
{
    juce::StringPairArray array;

    for (const auto& [k, v] : values)
        array.set(k, v);

    return array;
}

TEST(CSettings, OpenLocalSettingsTable)
{
    const OpenCase cases[] = {
        {"no file yet", std::nullopt, false, true, Values({{"Id", "Synth"}})},
        {"file without Id", Values({{"FTGH", "120"}}), false, true,
         Values({{"FTGH", "120"}, {"Id", "Synth"}})},
        {"file of this plug-in", Values({{"Id", "Synth"}, {"LRUBD", "."}}), false, true,
         Values({{"Id", "Synth"}, {"LRUBD", "."}})},
        {"file of another plug-in", Values({{"Id", "Other"}}), false, false, Values({{"Id", "Other"}})},
        {"Id compared with case", Values({{"Id", "SYNTH"}}), false, false, Values({{"Id", "SYNTH"}})},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        nelvo::test::TempFolder t;
        const auto file = t / "data/SynthVo.vld";
        file.getParentDirectory().createDirectory();

        if (c.before)
            WriteSettings(file, *c.before);

        {
            CSettings settings;
            EXPECT_EQ(c.expected, settings.OpenLocalSettings(file, "Synth"));
        }

        EXPECT_EQ(c.after, ReadSettings(file));
    }
}

TEST(CSettings, CorruptFileGivesFalse)
{
    nelvo::test::TempFolder t;
    const auto file = t / "SynthVo.vld";
    ASSERT_TRUE(file.replaceWithText("this is not a properties file"));

    CSettings settings;
    EXPECT_FALSE(settings.OpenLocalSettings(file, "Synth"));
    EXPECT_NE(nullptr, settings.localSettings);
}

// Files that JUCE's properties file would hang on, run out of memory or stack with, or parse
// without limits: each is treated as a file that cannot be read and left as it is.
TEST(CSettings, HostileFilesAreRefusedAndLeftAlone)
{
    struct Case
    {
        const char* name;
        std::function<void(const juce::File&)> make;
        bool expected;
    };
    const Case cases[] = {
        {"40,000 nested tags",
         [](const juce::File& f)
         { ASSERT_TRUE(f.replaceWithText("<PROPERTIES>" + juce::String::repeatedString("<a>", 40000))); },
         false},
        {"a stray quote in a tag, then 100,000 nested tags",
         [](const juce::File& f) {
             ASSERT_TRUE(
                 f.replaceWithText("<PROPERTIES><a \"" + juce::String::repeatedString("<b>", 100000)));
         },
         false},
        {"a binary file of 5,000 values (each is looked up among those before it)",
         [](const juce::File& f)
         {
             juce::StringArray keys;
             for (int i = 0; i < 5000; ++i)
                 keys.add("k" + juce::String(i));
             WriteBinaryForm(f, keys, false);
         },
         false},
        // Seconds of comparisons each (a read of the file within the host's loading), under 1 MiB.
        {"a binary file of 4,000 keys of 240 characters alike",
         [](const juce::File& f) { WriteBinaryForm(f, KeysAlike(4000, 240), false); }, false},
        {"a compressed file of 4,000 keys of 240 characters alike",
         [](const juce::File& f) { WriteBinaryForm(f, KeysAlike(4000, 240), true); }, false},
        {"a compressed file of a dozen values as long as paths",
         [](const juce::File& f) { WriteBinaryForm(f, KeysAlike(12, 4096), true); }, true},
        {"a document type declaration",
         [](const juce::File& f)
         {
             ASSERT_TRUE(f.replaceWithText("<!DOCTYPE p [<!ENTITY a \"&a;&a;\">]><PROPERTIES><VALUE "
                                           "name=\"Id\" val=\"&a;\"/></PROPERTIES>"));
         },
         false},
        {"a compressed file that unpacks to 4 MiB",
         [](const juce::File& f)
         {
             WriteSettings(f, Values({{"Id", "Synth"},
                                      {"FTGH", juce::String::repeatedString("7", 4 << 20).toRawUTF8()}}));
         },
         false},
        {"larger than 1 MiB",
         [](const juce::File& f)
         { ASSERT_TRUE(f.replaceWithText(juce::String::repeatedString(" ", (1 << 20) + 1))); },
         false},
        // Damaged: JUCE's properties file reads part of their values, or none, as if they were all.
        {"a compressed file cut in half",
         [](const juce::File& f) { WriteChanged(f, TwentyEightValues(true), CutInHalf); }, false},
        {"a compressed file with one byte of its stream changed",
         [](const juce::File& f)
         { WriteChanged(f, TwentyEightValues(true), [](auto& b) { b[b.getSize() / 2] ^= 0x01; }); },
         false},
        {"a compressed file whose checksum alone is wrong",
         [](const juce::File& f)
         { WriteChanged(f, TwentyEightValues(true), [](auto& b) { b[b.getSize() - 1] ^= 0x01; }); },
         false},
        {"a compressed file in gzip's form in place of zlib's",
         [](const juce::File& f) {
             WriteChanged(f, TwentyEightValues(true, juce::GZIPCompressorOutputStream::windowBitsGZIP),
                          [](auto&) {});
         },
         false},
        {"a compressed file with bytes after its stream",
         [](const juce::File& f)
         { WriteChanged(f, TwentyEightValues(true), [](auto& b) { b.append("xyz", 3); }); },
         false},
        {"a compressed file counting more values than it holds",
         [](const juce::File& f) { WriteChanged(f, TwentyEightValues(true, 0, 29), [](auto&) {}); }, false},
        {"a binary file cut in half",
         [](const juce::File& f) { WriteChanged(f, TwentyEightValues(false), CutInHalf); }, false},
        {"a binary file counting fewer values than it holds",
         [](const juce::File& f) { WriteChanged(f, TwentyEightValues(false, 0, 27), [](auto&) {}); }, false},
        {"a binary file counting minus one value",
         [](const juce::File& f) { WriteChanged(f, TwentyEightValues(false, 0, -1), [](auto&) {}); }, false},
        {"the binary file as JUCE writes it",
         [](const juce::File& f) { WriteChanged(f, TwentyEightValues(false), [](auto&) {}); }, true},
        {"the compressed file as JUCE writes it",
         [](const juce::File& f) { WriteChanged(f, TwentyEightValues(true), [](auto&) {}); }, true},
        // Damaged: JUCE's properties file reads them as no values.
        {"a text that is no properties file",
         [](const juce::File& f) { ASSERT_TRUE(f.replaceWithText("this is not a properties file")); }, false},
        {"the XML form cut short",
         [](const juce::File& f)
         {
             ASSERT_TRUE(f.replaceWithText(
                 "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"Id\" val=\"Synth\"/><VALUE name=\"FT"));
         },
         false},
        {"the XML form, shallow",
         [](const juce::File& f)
         {
             ASSERT_TRUE(f.replaceWithText(
                 "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"Id\" val=\"Synth\"/></PROPERTIES>"));
         },
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        nelvo::test::TempFolder t;
        const auto file = t / "SynthVo.vld";
        c.make(file);
        juce::MemoryBlock before;
        ASSERT_TRUE(file.loadFileAsData(before));
        CapturingLogger log(7);
        {
            CSettings settings;
            EXPECT_EQ(c.expected, settings.OpenLocalSettings(file, "Synth", 7));
            ASSERT_NE(nullptr, settings.localSettings);
            if (!c.expected)
            {
                // Pending values are never written there.
                settings.localSettings->setValue("FTGH", "120");
                settings.localSettings->setNeedsToBeSaved(true);
                EXPECT_FALSE(settings.localSettings->save());
            }
        }
        juce::MemoryBlock after;
        ASSERT_TRUE(file.loadFileAsData(after));
        if (!c.expected)
            EXPECT_TRUE(before == after);
        // A refused file is told once, whatever happens to the values later.
        int told = 0;
        for (const auto& entry : log.entries)
            told += entry.level == SLogEntry::Warning && entry.text.contains(file.getFullPathName()) ? 1 : 0;
        EXPECT_EQ(c.expected ? 0 : 1, told);
    }
}

// The names remembered with the wrapped plug-in's identity are JUCE's text of a block of bytes,
// which starts with the block's size: a size beyond what the names may take is refused before
// any room is made for it (a negative one cannot be made and used to end the host's loading).
TEST(CSettings, RememberedNamesOfAHostileSizeAreRefused)
{
    for (const char* text : {"-1.AAAA", "-2147483648.", "4294967295.", "2147483647."})
    {
        SCOPED_TRACE(text);
        nelvo::test::TempFolder t;
        const auto file = t / "SynthVo.vld";
        WriteSettings(file, Values({{"WrappedIdentity", "1316357185 1 2 2 2 2 1"},
                                    {"WrappedProgramNames", text},
                                    {"WrappedParameterNames", text}}));
        std::optional<SWrappedIdentity> identity;
        EXPECT_NO_THROW(identity = CSettings::ReadWrappedIdentity(file));
        ASSERT_TRUE(identity.has_value());
        EXPECT_EQ(identity->numParameters, 2);
        EXPECT_TRUE(identity->programNames.isEmpty());
        EXPECT_TRUE(identity->parameterNames.isEmpty());
    }
}

// The save of the settings in a process whose files may not grow beyond a size (as on a full
// disk): 0 when they were saved and nothing logged, 1 when they were not saved and a warning told
// so, 2 otherwise.
const nelvo::test::ChildRole
    savesWithinSizeLimit("Settings.SavesWithinSizeLimit",
                         [](const std::vector<std::string>& args)
                         {
                             return nelvo::test::WriteWithinSizeLimit(
                                 args[1], 7,
                                 [&]
                                 {
                                     LocalSettingsFile settings(juce::File(args[0]), -1, false);
                                     settings.instance = 7;
                                     juce::Random random(1);
                                     for (int i = 0; i < 20; ++i) // about 2 KiB compressed
                                     {
                                         juce::String value;
                                         for (int part = 0; part < 10; ++part)
                                             value << juce::String::toHexString(random.nextInt64());
                                         settings.setValue("K" + juce::String(i), value);
                                     }
                                     const bool saved = settings.save();
                                     settings.setNeedsToBeSaved(false);
                                     return saved;
                                 });
                         });

// A save that cannot be written whole (the disk full, a size limit) keeps the file as it was and
// says so; one that can replaces it.
TEST(CSettings, AFailedSaveKeepsTheFileAndIsLogged)
{
    for (const auto& c : nelvo::test::SizeLimitCases(100))
    {
        SCOPED_TRACE(c.what);
        nelvo::test::TempFolder t;
        const auto file = t / "SynthVo.vld";
        WriteSettings(file, Values({{"Id", "Synth"}}));
        juce::MemoryBlock before;
        ASSERT_TRUE(file.loadFileAsData(before));

        nelvo::test::ChildProcess child("Settings.SavesWithinSizeLimit",
                                        {file.getFullPathName().toStdString(), std::to_string(c.sizeLimit)});
        EXPECT_EQ(c.exit, child.waitForEnd());
        juce::MemoryBlock after;
        ASSERT_TRUE(file.loadFileAsData(after));
        EXPECT_EQ(c.replaced, before != after);
        EXPECT_EQ(c.replaced ? 20 : 1, ReadSettings(file).size());
        EXPECT_EQ(1, t.root().findChildFiles(juce::File::findFiles, false).size()); // no file left beside it
    }
}

// Values that the file's own reader would refuse are never written: a file larger than the reader
// reads, one that unpacks to more than it unpacks, one with more values than it takes. The save
// fails and says so, and the file keeps what it held (and stays readable).
TEST(CSettings, ASaveItsReaderWouldRefuseIsNotWritten)
{
    struct Case
    {
        const char* what;
        int count;
        int length;
        bool random;
    };
    for (const Case& c : {Case{"packed larger than the reader reads", 150, 16 * 1024, true},
                          Case{"unpacking to more than the reader unpacks", 1, 1100 * 1024, false},
                          Case{"more values than the reader takes", 5000, 4, false}})
    {
        SCOPED_TRACE(c.what);
        nelvo::test::TempFolder t;
        const auto file = t / "SynthVo.vld";
        WriteSettings(file, Values({{"Id", "Synth"}}));
        juce::MemoryBlock before;
        ASSERT_TRUE(file.loadFileAsData(before));
        CapturingLogger log(7);
        {
            LocalSettingsFile settings(file, -1, false);
            settings.instance = 7;
            settings.setValue("Id", "Synth");
            juce::Random random(3);
            for (int i = 0; i < c.count; ++i)
            {
                juce::String value;
                if (c.random)
                    while (value.length() < c.length)
                        value << juce::String::toHexString(random.nextInt64());
                else
                    value = juce::String::repeatedString("a", c.length);
                settings.setValue("K" + juce::String(i), value);
            }
            EXPECT_FALSE(settings.save());
            settings.setNeedsToBeSaved(false);
        }
        juce::MemoryBlock after;
        ASSERT_TRUE(file.loadFileAsData(after));
        EXPECT_TRUE(before == after);
        ASSERT_EQ(1u, log.entries.size());
        EXPECT_EQ(SLogEntry::Warning, log.entries[0].level);
        EXPECT_TRUE(log.entries[0].text.contains("could not be written")) << log.entries[0].text;
        CSettings settings;
        EXPECT_TRUE(settings.OpenLocalSettings(file, "Synth"));
        EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(t.path()), {}));
    }
}

// A folder that cannot be synced after the rename (EIO) leaves the new values in the file, which a
// power cut may still undo: the save is told as it is, and counts as done.
TEST(CSettings, AFolderNotSyncedIsToldAsItIs)
{
    nelvo::test::FolderSyncAnswer sync;
    for (const int failure : {0, EIO})
    {
        SCOPED_TRACE(failure);
        sync.error = failure;
        nelvo::test::TempFolder t;
        const auto file = t / "SynthVo.vld";
        WriteSettings(file, Values({{"Id", "Synth"}}));
        CapturingLogger log(7);
        {
            LocalSettingsFile settings(file, -1, false);
            settings.instance = 7;
            settings.setValue("Id", "Synth");
            settings.setValue("LRUBD", "banks");
            EXPECT_TRUE(settings.save());
            EXPECT_FALSE(settings.needsToBeSaved());
        }
        EXPECT_EQ("banks", ReadSettings(file)["LRUBD"]);
        EXPECT_EQ(failure == 0 ? ""
                               : "Warning: The local settings file '" + file.getFullPathName().toStdString() + "' "
                                     + nelvo::test::folderNotSyncedWithEio + "\n",
                  log.Lines());
    }
}

TEST(CSettings, FifoInPlaceOfTheFileIsNotWaitedFor)
{
    nelvo::test::TempFolder t;
    const auto file = t / "SynthVo.vld";
    ASSERT_TRUE(nelvo::test::MakeFifo(file.getFullPathName().toStdString()));
    bool opened = true;
    EXPECT_TRUE(nelvo::test::ReadOfFifoReturns(file.getFullPathName().toStdString(),
                                               [&]
                                               {
                                                   CSettings settings;
                                                   opened = settings.OpenLocalSettings(file, "Synth");
                                               }));
    EXPECT_FALSE(opened);
    EXPECT_TRUE(std::filesystem::is_fifo(file.getFullPathName().toStdString())); // left alone
}

TEST(CSettings, KeyTableAndStorageForm)
{
    CSettings settings;
    const std::vector<juce::Identifier> keys{"LRUBD", "LRUPD", "PPMPW", "PPLPW", "PPRPW",
                                             "FTGH",  "FTPH",  "FRPH",  "FSPH",  "FBAPH"};
    EXPECT_EQ(keys, settings.localKeys);
    EXPECT_EQ(juce::Identifier("Id"), settings.idKey);
    EXPECT_EQ(nullptr, settings.localSettings);

    // The file is JUCE's compressed binary form: "CPRP" first.
    nelvo::test::TempFolder t;
    const auto file = t / "SynthVo.vld";
    {
        CSettings owner;
        owner.OpenLocalSettings(file, "Synth");
    }
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    ASSERT_GE(bytes.getSize(), 4u);
    EXPECT_EQ((int)juce::ByteOrder::makeInt('C', 'P', 'R', 'P'),
              (int)juce::ByteOrder::littleEndianInt(bytes.getData()));
}

TEST(CSettings, FirstStartWritesTheIdOneSecondLater)
{
    nelvo::test::TempFolder t;
    const auto file = t / "SynthVo.vld";
    CSettings settings;
    EXPECT_TRUE(settings.OpenLocalSettings(file, "Synth"));
    EXPECT_FALSE(file.exists());

    nelvo::test::runMessagesFor(400);
    EXPECT_FALSE(file.exists());

    EXPECT_TRUE(nelvo::test::runMessagesUntil([&] { return file.exists(); }));

    EXPECT_TRUE(file.existsAsFile());
    EXPECT_EQ(Values({{"Id", "Synth"}}), ReadSettings(file));
}

struct LruCase
{
    const char* name;
    int bankFlag;
    const char* requested;
    const char* lrubdBefore;
    const char* lrupdBefore;
    const char* expected; // relative to the root
    const char* lrubdAfter;
    const char* lrupdAfter;
};

TEST(CSettings, GetLRUDirectoryTable)
{
    const LruCase cases[] = {
        {"stored bank folder exists", 1, "Banks", "Banks", "Presets", "plug/Banks", "Banks", "Presets"},
        {"bank folder gone: last preset folder", 1, "Gone", "Gone", "Presets", "plug/Presets", "Presets",
         "Presets"},
        {"bank folder gone, preset folder gone: default", 1, "Gone", "Gone", "Gone2", "plug", ".", "Gone2"},
        {"bank folder gone, no preset folder: default", 1, "Gone", "Gone", "", "plug", ".", ""},
        {"stored default folder: nothing stored", 1, ".", ".", "", "plug", ".", ""},
        {"preset folder gone: last bank folder outside", 0, "Gone", "../other", "Gone", "other", "../other",
         "../other"},
        {"preset folder is the default: falls back to the bank folder", 0, ".", "Banks", ".", "plug/Banks",
         "Banks", "Banks"},
        {"other folder is the default: default", 1, "Gone", "Gone", ".", "plug", ".", "."},
        {"absolute stored folder", 1, "{T}/other", "{T}/other", "", "other", "{T}/other", ""},
        {"empty request: default, nothing stored", 0, "", "", "", "plug", "", ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        nelvo::test::TempFolder t;
        const auto root = t.root().getFullPathName();
        const auto expand = [&root](const char* text) { return juce::String(text).replace("{T}", root); };

        for (const auto* folder : {"plug/Banks", "plug/Presets", "other"})
            ASSERT_TRUE((t / folder).createDirectory().wasOk());

        CSettings settings;
        settings.defaultFolder = t / "plug";
        settings.OpenLocalSettings(t / "SynthVo.vld", "Synth");
        auto& properties = *settings.localSettings;

        if (*c.lrubdBefore)
            properties.setValue("LRUBD", expand(c.lrubdBefore));

        if (*c.lrupdBefore)
            properties.setValue("LRUPD", expand(c.lrupdBefore));

        juce::File result;
        settings.GetLRUDirectory(result, expand(c.requested), c.bankFlag);

        EXPECT_EQ((t / c.expected).getFullPathName(), result.getFullPathName());
        EXPECT_EQ(expand(c.lrubdAfter), properties.getValue("LRUBD"));
        EXPECT_EQ(expand(c.lrupdAfter), properties.getValue("LRUPD"));
    }
}

TEST(CSettings, GetLRUDirectoryWithoutFileOrWrappedPlugin)
{
    nelvo::test::TempFolder t;
    ASSERT_TRUE((t / "plug/Banks").createDirectory().wasOk());

    CSettings settings;
    settings.defaultFolder = t / "plug";
    juce::File result;
    settings.GetLRUDirectory(result, "Gone", 1);
    EXPECT_EQ(t / "plug", result);
    settings.GetLRUDirectory(result, "Banks", 1);
    EXPECT_EQ(t / "plug/Banks", result);

    CSettings nothingWrapped;
    nothingWrapped.GetLRUDirectory(result, "Banks", 0);
    EXPECT_EQ(juce::File(), result);
}

TEST(CSettings, GlobalSettingsLoadFailsWithoutAFile)
{
    CSettings settings;
    EXPECT_FALSE(settings.LoadGlobalSettings());
    EXPECT_TRUE(settings.globalSettingsLoadAttempted);
    EXPECT_TRUE(settings.globalSettingsLoadFailed);
    EXPECT_FALSE(settings.globalSettingsOlder);
    EXPECT_FALSE(settings.globalSettings.data.LogToFile);
    EXPECT_TRUE(settings.globalSettings.data.UseSubDirs);
    EXPECT_EQ("Nelvotrix", settings.globalSettings.expectedId);
}
} // namespace
