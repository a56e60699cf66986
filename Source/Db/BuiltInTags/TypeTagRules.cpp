/*
 * Defines the keyword lists that guess type tags from preset names, and maps tag IDs onto them by
 * pointing into the array. Each list is tried rule by rule in the order written, against the
 * lower-cased name, so a keyword can only ever match if it is written in lower case. A keyword may
 * sit in two lists: "marimba" yields both Wood and Perc. "bassoon" is barred from Bass by that
 * rule's exclusion, while Wind picks it up.
 */
#include "TypeTagRules.h"

namespace Nelvo
{

// Exact bytes matter: " hat" starts with a blank, "cymbal  " (percussion) ends with two,
// "tambour " with one, and "caj\xF3n" holds the single Windows-1252 byte for an accented o.
const std::array<std::vector<TypeKeywordRule>, 19> TypeKeywordRuleLists { {
    /*  0 Bass    */ { { "bass", { "bassoon" } } },
    /*  1 Brass   */ { { "brass", {} }, { "tuba", {} }, { "bugle", {} }, { "trumpet", {} }, { "cornet", {} },
                       { "horn", {} }, { "mellophone", {} }, { "trombone", {} }, { "cimbasso", {} },
                       { "euphonium", {} } },
    /*  2 Drums   */ { { "drum", {} }, { "tom", {} }, { "snare", {} }, { "hihat", {} }, { "lowhat", {} },
                       { "hi-hat", {} }, { "low-hat", {} }, { "low-sock", {} }, { " hat", {} },
                       { "cymbal", {} }, { "kick", {} } },
    /*  3 Fx      */ { { "fx", {} } },
    /*  4 Keys    */ { { "key", {} }, { "clavi", {} } },
    /*  5 Piano   */ { { "pian", {} } },
    /*  6 Organ   */ { { "b3", {} }, { "organ", {} }, { "church", {} }, { "hammond", {} } },
    /*  7 Strings */ { { "string", {} }, { "cello", {} }, { "fiddle", {} }, { "sitar", {} }, { "cittern", {} },
                       { "zither", {} }, { "viol", { "viole" } } },
    /*  8 Pads    */ { { "pad", {} } },
    /*  9 Arp     */ { { "arp", { "harp", "warp" } } },
    /* 10 Wood    */ { { "wood", {} }, { "marimba", {} } },
    /* 11 Wind    */ { { "flute", {} }, { "recorder", {} }, { "bassoon", {} }, { "oboe", {} }, { "clarinet", {} } },
    /* 12 Guitar  */ { { "gtr", {} }, { "guitr", {} }, { "guitar", {} }, { "gibson", {} }, { "fender", {} },
                       { "ibanez", {} }, { "washburn", {} }, { "guild", {} }, { "martin", {} }, { "ovation", {} },
                       { "alvarez", {} }, { "jackson", {} }, { "takamine", {} }, { "alhambra", {} },
                       { "cordoba", {} }, { "telecaster", {} }, { "lespaul", {} }, { "les paul", {} } },
    /* 13 Synth   */ { { "synth", {} } },
    /* 14 Perc    */ { { "perc", {} }, { "marimba", {} }, { "vibra", {} }, { "xylo", {} }, { "triangle", {} },
                       { "bell", {} }, { "catanet", {} }, { "celesta", {} }, { "cajon", {} },
                       { std::string("caj\xF3n", 5), {} }, { "chime", {} }, { "ratchet", {} },
                       { "cymbal  ", {} }, { "clave", {} }, { "cabasa", {} }, { "timpani", {} }, { "tabla", {} },
                       { "hang", {} }, { "crotal", {} }, { "tambour ", {} } },
    /* 15 Voice   */ { { "voc", {} }, { "choir", {} }, { "chorus", {} }, { "aah", {} }, { "eeh", {} }, { "iih", {} },
                       { "ooh", {} }, { "uuh", {} }, { "ahh", {} }, { "ehh", {} }, { "ihh", {} }, { "ohh", {} },
                       { "uhh", {} } },
    /* 16 Aftertouch */ { { "aftert", {} } },
    /* 17 ModWheel   */ { { "modw", {} } },
    /* 18 PitchBend  */ { { "pitchb", {} } },
} };

// Every category tag from -101 to -116 has one list and an empty suffix, so only keywords decide.
// The map's own key order has no effect, because collectMatches walks the tag table and looks each
// ID up here. For example, "Crash Cymbal  Long" lowers to a name containing both "cymbal" and
// "cymbal  ", giving Drums -107 and Perc -116.
const std::map<std::int16_t, TypeTagRule> CategoryTypeTagRules {
    { -102, { &TypeKeywordRuleLists[0], "" } },
    { -106, { &TypeKeywordRuleLists[1], "" } },
    { -107, { &TypeKeywordRuleLists[2], "" } },
    { -104, { &TypeKeywordRuleLists[3], "" } },
    { -101, { &TypeKeywordRuleLists[4], "" } },
    { -108, { &TypeKeywordRuleLists[5], "" } },
    { -105, { &TypeKeywordRuleLists[6], "" } },
    { -109, { &TypeKeywordRuleLists[7], "" } },
    { -103, { &TypeKeywordRuleLists[8], "" } },
    { -113, { &TypeKeywordRuleLists[9], "" } },
    { -112, { &TypeKeywordRuleLists[10], "" } },
    { -110, { &TypeKeywordRuleLists[11], "" } },
    { -111, { &TypeKeywordRuleLists[12], "" } },
    { -114, { &TypeKeywordRuleLists[13], "" } },
    { -116, { &TypeKeywordRuleLists[14], "" } },
    { -115, { &TypeKeywordRuleLists[15], "" } },
};

// Each expression tag fires on its keyword or on a case-sensitive suffix of the unchanged name.
// "Lead MW" has no "modw" yet ends with "MW", so it gets ModWheel -202, whereas "Lead mw" gets
// nothing.
const std::map<std::int16_t, TypeTagRule> ExpressionTypeTagRules {
    { -201, { &TypeKeywordRuleLists[16], "AT" } },
    { -202, { &TypeKeywordRuleLists[17], "MW" } },
    { -203, { &TypeKeywordRuleLists[18], "PB" } },
};

} // namespace Nelvo
