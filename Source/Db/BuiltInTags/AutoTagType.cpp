/*
 * Assigns each preset the built-in Category and Expression tags that its name meets. The name is
 * lower-cased once for the keyword rules, while suffix rules see it unchanged. Each tag table is
 * walked in its own order, so a preset's IDs come out Category before Expression, each group from
 * -x01 downward. A name may gain several tags: "Marimba" gets Wood -112 and then Perc -116.
 */
#include "AutoTagType.h"

#include "BuiltInTags.h"
#include "TypeTagRules.h"

#include <string>
#include <string_view>

namespace Nelvo
{
namespace
{

// Only the ASCII letters change. Bytes above 127 pass through untouched whatever locale the host
// has set, so UTF-8 sequences stay intact.
std::string asciiLowerCase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 'A' && byte <= 'Z')
            c = static_cast<char>(byte - 'A' + 'a');
    }
    return result;
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// The first rule whose keyword occurs decides, through its exclusions, alone.
bool keywordMatches(const std::vector<TypeKeywordRule>& rules, std::string_view lowerName)
{
    for (const auto& rule : rules)
    {
        if (!contains(lowerName, rule.Keyword))
            continue;
        // An exclusion vetoes the whole list, not just its rule: "bassoon solo" contains "bass"
        // but also "bassoon", so the Bass list answers false at once.
        for (const auto& exclusion : rule.Exclusions)
            if (contains(lowerName, exclusion))
                return false;
        return true;
    }
    return false;
}

bool tagMatches(const TypeTagRule& rule, std::string_view name, std::string_view lowerName)
{
    if (keywordMatches(*rule.Rules, lowerName))
        return true;
    // The empty check matters because ends_with("") is true, so every category rule, whose Suffix
    // is empty, would otherwise fire on every name.
    return !rule.Suffix.empty() && name.ends_with(rule.Suffix);
}

void collectMatches(const BuiltInTagTable& tags, const std::map<std::int16_t, TypeTagRule>& rules,
                    std::string_view name, std::string_view lowerName, std::vector<long long>& out)
{
    for (const auto& [id, tag] : tags)
    {
        // Tags without a rule, such as Velocity -204, are skipped; the narrowing cast is exact for
        // these three-digit negative IDs.
        const auto rule = rules.find(static_cast<std::int16_t>(id));
        if (rule != rules.end() && tagMatches(rule->second, name, lowerName))
            out.push_back(id);
    }
}

} // namespace

void AutoTagType(const std::vector<PresetIdAndName>& presets, PresetTagsMap& out)
{
    out.clear();
    for (const auto& preset : presets)
    {
        const std::string lowerName = asciiLowerCase(preset.Name);
        std::vector<long long> tagIds;
        collectMatches(BuiltInCategoryTags, CategoryTypeTagRules, preset.Name, lowerName, tagIds);
        collectMatches(BuiltInExpressionTags, ExpressionTypeTagRules, preset.Name, lowerName, tagIds);
        // A preset whose name matches nothing leaves no entry at all, not an empty list.
        if (!tagIds.empty())
            out.emplace(preset.ID, std::move(tagIds));
    }
}

} // namespace Nelvo
