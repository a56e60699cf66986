// Guessing of type tags from preset names: every keyword of every rule, the exclusions, the
// case-sensitive suffixes and the byte-level edge cases.

#include "TempFolder.h"
#include "AutoTagType.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

using Nelvo::AutoTagType;
using Nelvo::PresetIdAndName;
using Nelvo::PresetTagsMap;

namespace
{

struct NameCase
{
    std::string Name;
    std::vector<long long> Expected; // empty: the preset gets no entry
};

std::vector<long long> guess(const std::string& name)
{
    PresetTagsMap out;
    AutoTagType({{7, name}}, out);
    if (out.empty())
        return {};
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(out.begin()->first, 7);
    return out.begin()->second;
}

const std::vector<NameCase> keywordCases{
    // "Bass" and its exclusion
    {"Fat BASS", {-102}},
    {"Bassoon Solo", {-110}},
    {"Bassoon and Bass", {-110}}, // the exclusion anywhere blocks the keyword
    // "Brass"
    {"Brass Section", {-106}},
    {"TUBA", {-106}},
    {"Bugle Call", {-106}},
    {"Trumpet", {-106}},
    {"Cornet", {-106}},
    {"French Horn", {-106}},
    {"Mellophone", {-106}},
    {"Trombone", {-106}},
    {"Cimbasso", {-102, -106}}, // holds "bass" too
    {"Euphonium", {-106}},
    // "Drums"
    {"Drum Loop", {-107}},
    {"Tomato", {-107}},
    {"Snare", {-107}},
    {"HiHat", {-107}},
    {"LowHat", {-107}},
    {"Hi-Hat", {-107}},
    {"Low-Hat", {-107}},
    {"Low-Sock", {-107}},
    {"Hi Hat", {-107}},
    {"Hat", {}},
    {"Cymbal Swell", {-107}},
    {"Kick 909", {-107}},
    // "Fx", "Keys", "Piano", "Organ"
    {"Riser FX", {-104}},
    {"Keystone", {-101}},
    {"Clavinet", {-101}},
    {"E-Piano", {-108}},
    {"B3 Rock", {-105}},
    {"Organ", {-105}},
    {"Church", {-105}},
    {"Hammond", {-105}},
    // "Strings" and its exclusion
    {"Strings", {-109}},
    {"Cello", {-109}},
    {"Fiddle", {-109}},
    {"Sitar", {-109}},
    {"Cittern", {-109}},
    {"Zither", {-109}},
    {"Viola Section", {-109}},
    {"Viole Pad", {-103}},
    // "Pads", "Arp" and its exclusions, "Wood", "Wind"
    {"Warm Pad", {-103}},
    {"Arp Up", {-113}},
    {"Harp Glissando", {}},
    {"Warp Pad", {-103}},
    {"Woodblock", {-112}},
    {"Marimba", {-112, -116}},
    {"Flute", {-110}},
    {"Recorder", {-110}},
    {"Oboe", {-110}},
    {"Clarinet", {-110}},
    // "Guitar"
    {"Gtr", {-111}},
    {"Guitr", {-111}},
    {"Guitar", {-111}},
    {"Gibson", {-111}},
    {"Fender", {-111}},
    {"Ibanez", {-111}},
    {"Washburn", {-111}},
    {"Guild", {-111}},
    {"Martin", {-111}},
    {"Ovation", {-111}},
    {"Alvarez", {-111}},
    {"Jackson", {-111}},
    {"Takamine", {-111}},
    {"Alhambra", {-111}},
    {"Cordoba", {-111}},
    {"Telecaster", {-111}},
    {"LesPaul", {-111}},
    {"Les Paul", {-111}},
    {"Les  Paul", {}},
    // "Synth"
    {"SYNTH", {-114}},
    // "Perc"
    {"Perc Loop", {-116}},
    {"Vibraphone", {-116}},
    {"Xylophone", {-116}},
    {"Triangle", {-116}},
    {"Bells", {-116}},
    {"Catanet", {-116}},
    {"Celesta", {-116}},
    {"Cajon", {-116}},
    {std::string("Caj\xF3n", 5), {-116}}, // the single Windows-1252 byte
    {std::string("Caj\xC3\xB3n", 6), {}}, // the same word in UTF-8
    {std::string("CAJ\xD3N", 5), {}},     // only ASCII letters are lower-cased
    {"Chimes", {-116}},
    {"Ratchet", {-116}},
    {"Cymbal  Roll", {-107, -116}}, // two blanks after "cymbal"
    {"Clave", {-116}},
    {"Cabasa", {-116}},
    {"Timpani", {-116}},
    {"Tabla", {-116}},
    {"Hang Drum", {-107, -116}},
    {"Crotales", {-116}},
    {"Tambour Roll", {-116}},
    {"Tambourine", {}},
    // "Voice"
    {"Vocal", {-115}},
    {"Choir", {-115}},
    {"Chorus", {-115}},
    {"Aah", {-115}},
    {"Eeh", {-115}},
    {"Iih", {-115}},
    {"Ooh", {-115}},
    {"Uuh", {-115}},
    {"Ahh", {-115}},
    {"Ehh", {-115}},
    {"Ihh", {-115}},
    {"Ohh", {-115}},
    {"Uhh", {-115}},
    // Expression keywords and suffixes
    {"Aftertouch Lead", {-201}},
    {"ModWheel Lead", {-202}},
    {"PitchBend Lead", {-203}},
    {"Lead AT", {-201}},
    {"Lead MW", {-202}},
    {"Lead PB", {-203}},
    {"AT", {-201}},
    {"T", {}},
    {"Lead at", {}},
    {"Lead At", {}},
    {"AT Lead", {}},
    {"Piano FLAT", {-108, -201}},
    {"Pad MW", {-103, -202}},
    // Several tags at once: category tags in table order, then expression tags
    {"Synth Bass AT", {-102, -114, -201}},
    {"Keys Pad Fx PB", {-101, -103, -104, -203}},
    // Nothing to guess; "Velocity" and the genres are never guessed
    {"", {}},
    {"Lead", {}},
    {"Velocity Pop Rock", {}},
    {"Jazz Techno House", {}},
};

TEST(AutoTagType, GuessesTheTagsOfEachName)
{
    for (const auto& c : keywordCases)
        EXPECT_EQ(guess(c.Name), c.Expected) << "name '" << c.Name << "'";
}

TEST(AutoTagType, MapsPresetsByIdAndKeepsTheFirstOfTwoEqualIds)
{
    PresetTagsMap out{{99, {-1}}};
    AutoTagType({{30, "Pad"}, {10, "Lead"}, {20, "Bass"}, {30, "Bass"}}, out);
    const PresetTagsMap expected{{20, {-102}}, {30, {-103}}};
    EXPECT_EQ(out, expected);
}

TEST(AutoTagType, EmptyInputEmptiesTheMap)
{
    PresetTagsMap out{{1, {-102}}};
    AutoTagType({}, out);
    EXPECT_TRUE(out.empty());
}

// A host may switch the C library to a single-byte locale in which tolower maps 0xD3 to 0xF3
// (O acute); the guess must not change with it. The locale is compiled into a temporary folder.
TEST(AutoTagType, IgnoresTheHostLocale)
{
    const nelvo::test::TempFolder temp;
    const auto& folder = temp.path();
    const std::string command =
        "localedef -i de_DE -f ISO-8859-1 '" + (folder / "de_DE.ISO-8859-1").string() + "' >/dev/null 2>&1";
    const bool compiled = std::system(command.c_str()) == 0;
    ::setenv("LOCPATH", folder.c_str(), 1);
    const bool switched = compiled && std::setlocale(LC_CTYPE, "de_DE.ISO-8859-1") != nullptr;
    int (*volatile lowerCase)(int) = &::tolower; // the library's own, not an inline copy
    const int lowered = lowerCase(0xD3);
    const bool lowerCasesAccents = switched && lowered == 0xF3;
    const auto result = guess(std::string("CAJ\xD3N", 5));
    std::setlocale(LC_CTYPE, "C");
    ::unsetenv("LOCPATH");
    if (!lowerCasesAccents)
        GTEST_SKIP() << "could not build an ISO-8859-1 locale";
    EXPECT_TRUE(result.empty());
}

} // namespace
