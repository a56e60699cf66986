/*
 * Builds the reference SQL text of the filtered preset list over the view V_Presets, together with
 * its bound values and its cache slot. The constructor runs RefusalOf first, and only a filter
 * that passes reaches Build. Build appends the WHERE parts, then a GROUP BY for anded filters,
 * then the ORDER BY. Each value is pushed into parameters as its part is written, so every "?n"
 * number is its position in that vector. ShapeSlot is static and depends only on the filter, which
 * lets PresetListQuery give its own text the same slot.
 */
#include "SelectPresetsQuery.h"

#include "DbSqlFragments.h"
#include "DbStatementSlot.h"

namespace Nelvo
{

namespace
{
// Offsets of the cached shapes from the first preset-selection slot: the owner part and the
// tag part choose a base of four slots; a name pattern adds 1 and one rating adds 2.
constexpr unsigned ownerNone = 0;
// The owner bases are four apart, so a pattern (1) and a rating (2) fit beneath each one, and
// every base plus 3 stays below the next tag part (16+3=19). For example, one bank, one tag and a
// pattern give 4+20+1=25.
constexpr unsigned ownerBank = 4;
constexpr unsigned ownerNoBank = 8;
constexpr unsigned ownerAuthor = 12;
constexpr unsigned ownerNoAuthor = 16;
constexpr unsigned tagPartOneTag = 20;
constexpr unsigned tagPartExcludedGroup = 40;
constexpr unsigned withPattern = 1;
constexpr unsigned withOneRating = 2;
} // namespace

SelectPresetsQuery::SelectPresetsQuery(const std::set<long long>& tagIds, bool tagsAnded,
                                       const std::set<long long>& bankIds,
                                       const std::set<long long>& authorIds, bool bankOrAuthorsAnded,
                                       std::string_view namePattern, const std::set<long long>& ratings,
                                       const std::set<long long>& excludedTagGroupIds)
    : namePattern(namePattern),
      slot(SlotNone)
{
    // A refused filter keeps an empty text and slot SlotNone.
    refusal = RefusalOf(bankIds, authorIds, tagsAnded, bankOrAuthorsAnded, excludedTagGroupIds);
    if (refusal == Refusal::None)
        Build(tagIds, tagsAnded, bankIds, authorIds, bankOrAuthorsAnded, ratings, excludedTagGroupIds);
}

SelectPresetsQuery::Refusal SelectPresetsQuery::RefusalOf(const std::set<long long>& bankIds,
                                                          const std::set<long long>& authorIds,
                                                          bool tagsAnded, bool bankOrAuthorsAnded,
                                                          const std::set<long long>& excludedTagGroupIds)
{
    // The checks run in this order, so a filter with banks, authors and both flags true reports
    // BanksAndAuthors.
    if (!bankIds.empty() && !authorIds.empty())
        return Refusal::BanksAndAuthors;
    if (tagsAnded && bankOrAuthorsAnded)
        return Refusal::BothAnded;
    if (excludedTagGroupIds.size() > 1)
        return Refusal::SeveralExcludedGroups;
    return Refusal::None;
}

unsigned SelectPresetsQuery::ShapeSlot(const std::set<long long>& tagIds, const std::set<long long>& bankIds,
                                       const std::set<long long>& authorIds,
                                       const std::set<long long>& ratings,
                                       const std::set<long long>& excludedTagGroupIds, bool withNamePattern)
{
    const bool byBanks = !bankIds.empty();
    const std::set<long long>& owners = byBanks ? bankIds : authorIds;
    const bool excludesGroup = !excludedTagGroupIds.empty();
    const bool withTags = !tagIds.empty();
    // For example, tags {3,5} or bank set {2,4} give SlotNone.
    if (tagIds.size() > 1 || owners.size() > 1 || ratings.size() > 1 || (excludesGroup && withTags))
        return SlotNone;
    // Only one owner at most gets this far, so withNoOwner means the set is exactly {0}.
    const bool withNoOwner = owners.count(0) > 0;
    unsigned shape = ownerNone;
    if (byBanks)
        shape = withNoOwner ? ownerNoBank : ownerBank;
    else if (!authorIds.empty())
        shape = withNoOwner ? ownerNoAuthor : ownerAuthor;
    // A tag and an excluded group never arrive here together, because that case returned above.
    if (withTags)
        shape += tagPartOneTag;
    else if (excludesGroup)
        shape += tagPartExcludedGroup;
    if (withNamePattern)
        shape += withPattern;
    if (!ratings.empty())
        shape += withOneRating;
    // For example, author set {0} with one rating and a pattern gives
    // SlotSelectPresetsFirst+16+2+1, which is +19.
    return SlotSelectPresetsFirst + shape;
}

const char* SelectPresetsQuery::GetRefusalText(Refusal refusal)
{
    switch (refusal)
    {
        case Refusal::BanksAndAuthors:
            return "'SelectPresets' called wrongly! (With BankIDs AND AuthorIDs, where only one of "
                   "them is supported.)";
        case Refusal::BothAnded:
            return "'SelectPresets' called wrongly! (With 'TagsAnded' AND 'BankOrAuthorsAnded' both "
                   "passed in with 'true', where only one of them can be 'true'.)";
        case Refusal::SeveralExcludedGroups:
            return "'SelectPresets' called wrongly! (It's not allowed to pass in more than one tag "
                   "groups which should not be considered!";
        case Refusal::None: break;
    }
    // Both None and any value outside the enum give the empty text.
    return "";
}

void SelectPresetsQuery::Build(const std::set<long long>& tagIds, bool tagsAnded,
                               const std::set<long long>& bankIds, const std::set<long long>& authorIds,
                               bool bankOrAuthorsAnded, const std::set<long long>& ratings,
                               const std::set<long long>& excludedTagGroupIds)
{
    // The owners: the bank set when given, else the author set. N are its real IDs, Z tells
    // whether the pseudo ID 0 ("no bank", "no author") is among them.
    const bool byBanks = !bankIds.empty();
    const std::set<long long>& owners = byBanks ? bankIds : authorIds;
    const char* ownerColumn = byBanks ? "BankID" : "AuthorID";
    // Erasing 0 from a copy leaves the caller's set untouched.
    std::set<long long> ownerIds = owners;
    const bool withNoOwner = ownerIds.erase(0) > 0;
    const bool excludesGroup = !excludedTagGroupIds.empty();
    const bool withTags = !tagIds.empty();
    const bool withRatings = !ratings.empty();
    const bool withNamePattern = !namePattern.empty();
    const bool ownersOnly =
        !ownerIds.empty() && !withTags && !withRatings && !excludesGroup && !withNamePattern;

    // The view has one row per combination of bank position, tag and author, so DISTINCT keeps a
    // preset from repeating.
    sql = "SELECT DISTINCT ID,Name,Rating";
    // With only real banks chosen, the position columns are selected: DISTINCT then keeps one row
    // per bank position, and the ORDER BY can sort by them.
    sql += byBanks && ownersOnly ? ",BankId,Position FROM " : " FROM ";
    sql += "V_Presets";

    if (excludesGroup || withTags || !ownerIds.empty() || withNoOwner || withRatings || withNamePattern)
    {
        sql += " WHERE";
        bool first = true;
        // Writes " AND" before every part except the first.
        const auto nextPart = [&]()
        {
            if (!first)
                sql += " AND";
            first = false;
        };

        if (excludesGroup)
        {
            // Keeps the presets that carry no tag of the group; ?1 serves both lists.
            nextPart();
            // The excluded group is always the first parameter pushed, which is why the fixed "?1"
            // below is correct.
            parameters.push_back(DbParameter::FromInt64(*excludedTagGroupIds.begin()));
            sql += " (";
            if (withTags)
                sql += "(";
            // The first test drops the rows whose tag lies in the group, and the subquery drops
            // every preset that has any such row.
            sql += "(TagGroupID IS NULL OR TagGroupID NOT IN(?1)) AND ID NOT IN (SELECT ID FROM "
                   "V_Presets WHERE TagGroupID IN(?1)))";
            if (withTags)
            {
                sql += tagsAnded ? " AND" : " OR";
                AppendIdCondition("TagID", tagIds, parameters, sql, false);
                sql += ")";
            }
        }
        else if (withTags)
        {
            nextPart();
            AppendIdCondition("TagID", tagIds, parameters, sql, false);
        }

        if (withNoOwner)
        {
            nextPart();
            sql += " ";
            // The parentheses keep the OR inside this part, so it does not split the surrounding
            // ANDs.
            if (!ownerIds.empty())
                sql += "(";
            sql += ownerColumn;
            sql += " IS NULL";
            if (!ownerIds.empty())
            {
                // When anded, "IS NULL AND ... IN" is false on every row, so the list comes out
                // empty.
                sql += bankOrAuthorsAnded ? " AND" : " OR";
                AppendIdCondition(ownerColumn, ownerIds, parameters, sql, false);
                sql += ")";
            }
        }
        else if (!ownerIds.empty())
        {
            nextPart();
            AppendIdCondition(ownerColumn, ownerIds, parameters, sql, false);
        }

        if (withRatings)
        {
            nextPart();
            AppendIdCondition("Rating", ratings, parameters, sql, false);
        }

        if (withNamePattern)
        {
            nextPart();
            parameters.push_back(DbParameter::FromText(namePattern));
            // The number counts the values already pushed. For example, with the excluded group at
            // ?1 and no ID values after it, the pattern becomes ?2.
            sql += " Name LIKE ?" + std::to_string(parameters.size()) + " ESCAPE '\\'";
        }
    }

    // Anded filters: a preset must show every chosen tag (or lie in every chosen bank, have every
    // chosen author). The view has one row per combination of bank position, tag and author, so
    // the items are counted once each: a preset listed twice in one bank must not pass two
    // tags with one of them.
    if (tagsAnded && tagIds.size() >= 2)
    {
        // For example, with anded tags {3,5}, each group of one preset, bank and author must show
        // both tags, so Count=2.
        sql += " GROUP BY ID,BankID,AuthorID HAVING Count(DISTINCT TagID)=" + std::to_string(tagIds.size());
    }
    else if (bankOrAuthorsAnded && owners.size() >= 2)
    {
        // For example, with anded banks {2,4}, each group of one preset, tag and author must cover
        // both banks.
        sql += " GROUP BY ID,TagID,";
        sql += byBanks ? "AuthorID" : "BankID";
        sql += " HAVING Count(DISTINCT ";
        sql += ownerColumn;
        sql += ")=" + std::to_string(owners.size());
    }

    sql += " ORDER BY ";
    // The list is ordered by owner only when owners are the only filter, or when "no owner" is
    // mixed with real owners; any other filter orders by name.
    if (ownersOnly || (withNoOwner && !ownerIds.empty()))
    {
        sql += ownerColumn;
        if (withNoOwner)
            sql += " NULLS LAST";
        if (byBanks)
            sql += ",Position";
        // Banks are sorted by Position inside each bank. Name also breaks ties between authors and
        // among the presets with no bank, which have no position.
        if (!byBanks || withNoOwner)
            sql += ",Name COLLATE NOCASE";
    }
    else
    {
        sql += "Name COLLATE NOCASE";
    }

    // Computed from the same sets and flags that PresetListQuery passes, so both texts share one
    // slot.
    slot = ShapeSlot(tagIds, bankIds, authorIds, ratings, excludedTagGroupIds, withNamePattern);
}

} // namespace Nelvo
