/*
 * Hands out the key setting fixed at build time by the NELVO_DB_KEY_* values, each getter reading
 * one string or character of them.
 */
#include "DbKeySetting.h"

#include "DbKeySettingValues.h"

namespace Nelvo
{

std::string_view DbKeySetting::KeyIdentifier()
{
    return NELVO_DB_KEY_IDENTIFIER_VALUE;
}

std::vector<std::string> DbKeySetting::FallbackKeyTexts()
{
    // The trailing nullptr makes the array valid whether the fallback list is empty or ends with a
    // comma.
    static constexpr const char* fallbacks[] = {NELVO_DB_KEY_FALLBACKS_VALUE nullptr};
    std::vector<std::string> texts;
    // Skips the nullptr end and any empty text.
    for (const char* text : fallbacks)
        if (text != nullptr && *text != '\0')
            texts.emplace_back(text);
    return texts;
}

char DbKeySetting::FirstRunEvenCase()
{
    // The four case rules are characters 0 to 3 of one string.
    return NELVO_DB_KEY_CASE_RULES_VALUE[0];
}
char DbKeySetting::FirstRunOddCase()
{
    return NELVO_DB_KEY_CASE_RULES_VALUE[1];
}
char DbKeySetting::SecondRunEvenCase()
{
    return NELVO_DB_KEY_CASE_RULES_VALUE[2];
}
char DbKeySetting::SecondRunOddCase()
{
    return NELVO_DB_KEY_CASE_RULES_VALUE[3];
}
char DbKeySetting::ReplacedLetter()
{
    return NELVO_DB_KEY_REPLACEMENT_VALUE[0];
}
char DbKeySetting::ReplacementDigit()
{
    return NELVO_DB_KEY_REPLACEMENT_VALUE[1];
}
char DbKeySetting::Separator()
{
    return NELVO_DB_KEY_SEPARATOR_VALUE[0];
}

} // namespace Nelvo
