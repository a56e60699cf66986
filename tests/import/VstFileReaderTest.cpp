// The bounds-checked reader of bank and preset images, the stored preset data and the name repair.
#include "FxImages.h"
#include "PresetDataBlob.h"
#include "Utf8Text.h"
#include "VstFileReader.h"

#include <gtest/gtest.h>

using namespace fximages;

namespace
{
constexpr std::uint32_t id = 0x4E667850;

// One image: whether it is read as a bank, whether a loadable copy results, and the copy's size.
struct CopyCase
{
    const char* label;
    Bytes image;
    bool isBank;
    bool loadable;
    std::size_t copySize; // when loadable
};

// Returns a copy with one 32-bit word overwritten at the offset, to damage a single field.
Bytes withU32(Bytes bytes, std::size_t at, std::uint32_t value)
{
    putU32(bytes, at, value);
    return bytes;
}

// Returns a copy with filler bytes appended, to show that trailing bytes stay out of the copy.
Bytes appended(Bytes bytes, std::size_t count)
{
    bytes.resize(bytes.size() + count, 0xAB);
    return bytes;
}
} // namespace

TEST(VstFileReader, LoadableCopyHoldsOnlyWhatIsDeclaredAndPresent)
{
    const Bytes preset = parameterPreset(id, "p", {0.1f, 0.2f, 0.3f});
    const Bytes chunk = chunkPreset(id, "c", {1, 2, 3, 4, 5});
    const Bytes bank = parameterBank(id, 3, 2);
    const Bytes chunkB = chunkBank(id, 2, Bytes(10, 7));
    // One program record in a bank of two parameters: the 56-byte header plus 2 four-byte values.
    const std::size_t record = 56 + 2 * 4;
    // Sizes: a three-parameter preset is 56 + 3 * 4 = 68 bytes, a five-byte chunk preset is 56 + 4
    // + 5 = 65, and a chunk bank of ten bytes is 156 + 4 + 10 = 170. A bank of no programs still
    // needs one record, and empty chunks are refused. withU32 at 24 sets the program count, and at
    // 156 + k * record + 24 it sets program k's parameter count.
    const CopyCase copyCases[] = {
        {"parameter preset", preset, false, true, 68},
        {"parameter preset with trailing bytes", appended(preset, 9), false, true, 68},
        {"no parameters", parameterPreset(id, "p", {}), false, true, 56},
        {"parameter count above the bytes", parameterPreset(id, "p", {0.1f}, 2), false, false, 0},
        {"negative parameter count", parameterPreset(id, "p", {0.1f}, 0xFFFFFFFF), false, false, 0},
        {"header cut short", Bytes(preset.begin(), preset.begin() + 55), false, false, 0},
        {"chunk preset", chunk, false, true, 65},
        {"chunk preset with trailing bytes", appended(chunk, 3), false, true, 65},
        {"empty chunk preset", chunkPreset(id, "c", {}), false, false, 0},
        {"chunk size above the bytes", chunkPreset(id, "c", {1, 2}, 3), false, false, 0},
        {"negative chunk size", chunkPreset(id, "c", {1, 2}, 0xFFFFFFFF), false, false, 0},
        {"chunk preset without its size", Bytes(chunk.begin(), chunk.begin() + 58), false, false, 0},
        {"bank as preset", bank, false, false, 0},
        {"parameter bank", bank, true, true, 156 + 3 * record},
        {"parameter bank with trailing bytes", appended(bank, 100), true, true, 156 + 3 * record},
        {"program count above the bytes", withU32(bank, 24, 4), true, false, 0},
        {"negative program count", withU32(bank, 24, 0xFFFFFFFF), true, false, 0},
        {"later program with more parameters", withU32(bank, 156 + 2 * record + 24, 3), true, false, 0},
        {"program with wrong magic", withU32(bank, 156 + record, 0x41414141), true, false, 0},
        {"program of another kind", withU32(bank, 156 + record + 8, 0x46504368), true, false, 0},
        {"huge parameter count", withU32(bank, 156 + 24, 0x40000000), true, false, 0},
        {"no programs, one record", parameterBank(id, 0, 2), true, true, 156 + record},
        {"no programs, no record", Bytes(bank.begin(), bank.begin() + 156), true, false, 0},
        {"bank header only", Bytes(bank.begin(), bank.begin() + 28), true, false, 0},
        {"chunk bank", chunkB, true, true, 170},
        {"empty chunk bank", chunkBank(id, 2, {}), true, false, 0},
        {"bank chunk size above the bytes", chunkBank(id, 2, Bytes(10, 7), 11), true, false, 0},
        {"negative bank chunk size", chunkBank(id, 2, Bytes(10, 7), 0x80000000), true, false, 0},
        {"preset as bank", preset, true, false, 0},
        {"wrong magic", withU32(bank, 0, 0x43636E4C), true, false, 0},
    };
    for (const auto& c : copyCases)
    {
        SCOPED_TRACE(c.label);
        // The copy starts one byte long, so a refused image must also empty it, as the size check
        // expects zero.
        juce::MemoryBlock copy("x", 1);
        EXPECT_EQ(VstFileReader::MakeLoadableCopy(c.image.data(), c.image.size(), c.isBank, copy),
                  c.loadable);
        EXPECT_EQ(copy.getSize(), c.loadable ? c.copySize : 0u);
    }
}

TEST(VstFileReader, CopyTerminatesNamesAndGivesVersion2BanksVersion1)
{
    const std::string fullName(28, 'N');
    const Bytes preset = parameterPreset(id, fullName, {0.5f});
    juce::MemoryBlock copy;
    ASSERT_TRUE(VstFileReader::MakeLoadableCopy(preset.data(), preset.size(), false, copy));
    // A 28-character name fills the field at bytes 28 to 55 with no terminator; the copy sets the
    // last byte to 0 and keeps the one before.
    EXPECT_EQ(copy[55], 0);
    EXPECT_EQ(copy[54], 'N');

    // Two programs of one parameter in a version-2 bank; the records lie 56 + 4 = 60 bytes apart.
    Bytes bank = parameterBank(id, 2, 1, 2);
    std::memcpy(bank.data() + 156 + 28, fullName.data(), 28);
    std::memcpy(bank.data() + 156 + 60 + 28, fullName.data(), 28);
    ASSERT_TRUE(VstFileReader::MakeLoadableCopy(bank.data(), bank.size(), true, copy));
    const auto* bytes = static_cast<const std::uint8_t*>(copy.getData());
    // Version 2 becomes 1 in the copy, while version 3 below is kept.
    EXPECT_EQ(VstFileReader::ReadUInt32(bytes + 12), 1u);
    EXPECT_EQ(bytes[156 + 55], 0);
    EXPECT_EQ(bytes[156 + 60 + 55], 0);

    const Bytes version3 = parameterBank(id, 1, 1, 3);
    ASSERT_TRUE(VstFileReader::MakeLoadableCopy(version3.data(), version3.size(), true, copy));
    EXPECT_EQ(VstFileReader::ReadUInt32(static_cast<const std::uint8_t*>(copy.getData()) + 12), 3u);
}

TEST(VstFileReader, PresetImageCheck)
{
    using Check = VstFileReader::PresetCheck;
    const Bytes preset = parameterPreset(id, "p", {0.5f});
    EXPECT_EQ(VstFileReader::CheckPresetImage(preset.data(), preset.size()), Check::Complete);
    // 55 bytes is below the header (TooShort); 59 bytes holds the header but not the first
    // four-byte value (Truncated).
    EXPECT_EQ(VstFileReader::CheckPresetImage(preset.data(), 55), Check::TooShort);
    EXPECT_EQ(VstFileReader::CheckPresetImage(preset.data(), 59), Check::Truncated);
    const Bytes bank = parameterBank(id, 1, 1);
    EXPECT_EQ(VstFileReader::CheckPresetImage(bank.data(), bank.size()), Check::NotPreset);
    const Bytes chunk = chunkPreset(id, "c", {1, 2}, 0x7FFFFFFF);
    // A chunk size far above the bytes present is Truncated, and a chunk of zero bytes is
    // EmptyChunk.
    EXPECT_EQ(VstFileReader::CheckPresetImage(chunk.data(), chunk.size()), Check::Truncated);
    const Bytes emptyChunk = chunkPreset(id, "c", {});
    EXPECT_EQ(VstFileReader::CheckPresetImage(emptyChunk.data(), emptyChunk.size()), Check::EmptyChunk);
}

TEST(VstFileReader, LoadTargetMustTakeTheImageAsJuceLoadsIt)
{
    struct TargetCase
    {
        const char* label;
        Bytes image;
        bool isBank;
        VstFileReader::LoadTarget target; // current program, program count, program chunks
        bool fits;
    };
    const Bytes bank = parameterBank(id, 4, 3);
    // A bank fits when its current program is one the file has and the file has no more programs
    // than the plug-in; a bank of zero programs fits current program 0 but not 1. Chunk images
    // need a plug-in with program chunks, and a parameter preset fits any target.
    const TargetCase targetCases[] = {
        {"parameter bank, current program inside", bank, true, {3, 4, false}, true},
        {"parameter bank into a chunk plug-in", bank, true, {0, 4, true}, true},
        {"current program beyond the file's programs", parameterBank(id, 2, 3), true, {2, 4, false}, false},
        {"negative current program", bank, true, {-1, 4, false}, false},
        {"more programs than the plug-in has", parameterBank(id, 5, 3), true, {0, 4, false}, false},
        {"fewer programs than the plug-in has", parameterBank(id, 2, 3), true, {1, 4, false}, true},
        {"no programs: the one record for program 0", parameterBank(id, 0, 3), true, {0, 0, false}, true},
        {"no programs: current program 1", parameterBank(id, 0, 3), true, {1, 4, false}, false},
        {"chunk bank, chunk plug-in", chunkBank(id, 4, Bytes(9, 1)), true, {0, 4, true}, true},
        {"chunk bank, plug-in without chunks", chunkBank(id, 4, Bytes(9, 1)), true, {0, 4, false}, false},
        {"chunk preset, chunk plug-in", chunkPreset(id, "c", {1}), false, {0, 4, true}, true},
        {"chunk preset, plug-in without chunks", chunkPreset(id, "c", {1}), false, {0, 4, false}, false},
        {"parameter preset, any plug-in", parameterPreset(id, "p", {0.5f}), false, {9, 0, true}, true},
    };
    for (const auto& c : targetCases)
    {
        SCOPED_TRACE(c.label);
        juce::MemoryBlock copy;
        // The target is checked against the loadable copy, not the raw image.
        ASSERT_TRUE(VstFileReader::MakeLoadableCopy(c.image.data(), c.image.size(), c.isBank, copy));
        EXPECT_EQ(VstFileReader::FitsLoadTarget(copy.getData(), copy.getSize(), c.target), c.fits);
    }
}

TEST(VstFileReader, BankProgramNamesComeFromTheRecords)
{
    Bytes bank = parameterBank(id, 3, 1);
    const std::size_t record = 56 + 4;
    // Program 0 gets a well-formed multi-byte name, and program 2 gets a 28-byte field that ends
    // in a lone lead byte.
    const Bytes umlaut = nameField("Gr\xC3\xB6\xC3\x9F"
                                   "e");
    std::copy(umlaut.begin(), umlaut.end(), bank.begin() + 156 + 28);
    const Bytes broken = nameField(std::string(27, 'x') + "\xC3");
    std::copy(broken.begin(), broken.end(), bank.begin() + 156 + 2 * record + 28);
    // The valid name stays as stored, program 1 gets its position plus one, and the cut byte
    // becomes the sequence that r holds in the next test.
    EXPECT_EQ(VstFileReader::BankProgramNames(bank.data(), bank.size()),
              (std::vector<std::string>{"Gr\xC3\xB6\xC3\x9F"
                                        "e",
                                        "Bank Program 2", std::string(27, 'x') + "\xEF\xBF\xBD"}));
    // Only records that are there; nothing for other kinds.
    EXPECT_EQ(VstFileReader::BankProgramNames(bank.data(), 156 + 2 * record).size(), 2u);
    const Bytes chunk = chunkBank(id, 3, Bytes(4, 1));
    // A chunk bank has no program records, so it has no names.
    EXPECT_TRUE(VstFileReader::BankProgramNames(chunk.data(), chunk.size()).empty());
}

TEST(Utf8Text, RepairsOnlyWhatIsNotWellFormed)
{
    // Put in once for each byte that is not part of a well-formed sequence: the overlong pair
    // gives two, the surrogate three, the four bytes above the range four, and the cut pair two.
    const std::string r = "\xEF\xBF\xBD";
    const std::pair<std::string, std::string> repairCases[] = {
        {"plain", "plain"},
        {"Pr\xC3\xB6gram \xE2\x82\xAC \xF0\x9F\x8E\xB9", "Pr\xC3\xB6gram \xE2\x82\xAC \xF0\x9F\x8E\xB9"},
        {"a\xFF"
         "b",
         "a" + r + "b"},
        {"\xC0\xAF", r + r},                 // overlong
        {"\xED\xA0\x80", r + r + r},         // surrogate
        {"\xF4\x90\x80\x80", r + r + r + r}, // above U+10FFFF
        {"end\xE2\x82", "end" + r + r},      // cut sequence
    };
    for (const auto& [in, out] : repairCases)
        EXPECT_EQ(Utf8Text::Repaired(in.data(), in.size()), out) << in;
    // The name ends at the first zero byte or at the given length, whichever comes first; both
    // calls give 'ab'.
    const char field[6] = {'a', 'b', 0, 'c', 'd', 'e'};
    EXPECT_EQ(Utf8Text::FromNameField(field, 6), "ab");
    EXPECT_EQ(Utf8Text::FromNameField(field, 2), "ab");
}

TEST(PresetDataBlob, LayoutOfParameterAndChunkPresets)
{
    std::vector<std::uint8_t> blob;
    const Bytes empty = parameterPreset(id, "e", {});
    ASSERT_TRUE(PresetDataBlob::Build(empty.data(), empty.size(), blob));
    // With no parameters only the eight-byte header remains, and its hash is 0.
    EXPECT_EQ(blob, (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(PresetDataBlob::Hash(empty.data(), empty.size()), 0);

    const Bytes three = parameterPreset(id, "t", {1.0f, 0.5f, 0.0f});
    ASSERT_TRUE(PresetDataBlob::Build(three.data(), three.size(), blob));
    // The count 3 is in the eighth byte, then each float follows big-endian (1.0 as 3F 80 00 00,
    // 0.5 as 3F 00 00 00), so 8 + 12 = 20 bytes.
    EXPECT_EQ(blob, (Bytes{0, 0, 0, 0, 0, 0, 0, 3, 0x3F, 0x80, 0, 0, 0x3F, 0, 0, 0, 0, 0, 0, 0}));

    const Bytes chunk = chunkPreset(id, "c", {1, 2, 3, 4, 5});
    ASSERT_TRUE(PresetDataBlob::Build(chunk.data(), chunk.size(), blob));
    // A chunk starts with 1 where parameter data starts with 0, and carries its size 5 before the
    // five bytes, 17 bytes in all.
    EXPECT_EQ(blob, (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 1, 2, 3, 4, 5}));

    // 55 bytes is too short for the header; Build fails and leaves the output empty.
    EXPECT_FALSE(PresetDataBlob::Build(three.data(), 55, blob));
    EXPECT_TRUE(blob.empty());
}

TEST(PresetDataBlob, HashIsCrc64OfTheBodyOnly)
{
    Bytes image = parameterPreset(id, "one name", {});
    const std::string check = "123456789";
    image.insert(image.end(), check.begin(), check.end());
    EXPECT_EQ(static_cast<std::uint64_t>(PresetDataBlob::Hash(image.data(), image.size())),
              0xE9C6D914C4B8D9CAull);

    Bytes renamed = image;
    // Changing the name byte at 28 and the word at 16 leaves the hash unchanged, since neither
    // belongs to the body.
    renamed[28] = 'X';
    putU32(renamed, 16, 0x12345678);
    EXPECT_EQ(PresetDataBlob::Hash(renamed.data(), renamed.size()),
              PresetDataBlob::Hash(image.data(), image.size()));
}
