#include "PresetListQuery.h"

#include "DbSqlFragments.h"
#include "SelectPresetsQuery.h"

namespace Nelvo
{

PresetListQuery::PresetListQuery(const std::set<long long>& tagIds, bool tagsAnded,
                                 const std::set<long long>& bankIds, const std::set<long long>& authorIds,
                                 bool bankOrAuthorsAnded, std::string_view pattern,
                                 const std::set<long long>& ratings,
                                 const std::set<long long>& excludedTagGroupIds)
    : namePattern(pattern)
{
    // The owners: the bank set when given, else the author set; "no owner" is the pseudo ID 0.
    const bool byBanks = !bankIds.empty();
    const std::set<long long>& owners = byBanks ? bankIds : authorIds;
    const std::string links = byBanks ? "BankPresets" : "PresetAuthors";
    const std::string ownerColumn = byBanks ? "BankID" : "AuthorID";
    std::set<long long> ownerIds = owners;
    const bool withNoOwner = ownerIds.erase(0) > 0;
    const bool excludesGroup = !excludedTagGroupIds.empty();
    const bool withTags = !tagIds.empty();
    const bool ownersOnly =
        !ownerIds.empty() && !withTags && ratings.empty() && !excludesGroup && namePattern.empty();
    const bool ownersAnded = bankOrAuthorsAnded && owners.size() >= 2;

    // The list columns come from an index, never from the rows of Presets, which hold the preset
    // data: a filter that names presets (by tag, bank or author, or the presets of no bank or no
    // author) looks them up by ID; one by rating alone walks the names of each chosen rating in
    // order; any other walks all names in order and tests each.
    const bool namesPresets = (withTags && !(excludesGroup && !tagsAnded))
                              || (!ownerIds.empty() && !withNoOwner) || (withNoOwner && ownerIds.empty());
    const bool byRating = !ratings.empty() && !namesPresets && ownerIds.empty();

    std::vector<std::string> conditions;
    if (excludesGroup || withTags)
    {
        std::string tagPart;
        std::string groupPart;
        if (excludesGroup)
        {
            parameters.push_back(DbParameter::FromInt64(*excludedTagGroupIds.begin()));
            groupPart = "P.ID NOT IN(SELECT PT.PresetID FROM PresetTags PT INNER JOIN Tags T ON "
                        "T.ID=PT.TagID WHERE T.TagGroupID=?"
                        + std::to_string(parameters.size()) + ")";
        }
        if (withTags)
        {
            tagPart = "P.ID IN(SELECT PresetID FROM PresetTags WHERE TagID" + IdList(tagIds);
            if (tagsAnded && tagIds.size() >= 2)
                tagPart += " GROUP BY PresetID HAVING Count(*)=" + std::to_string(tagIds.size());
            tagPart += ")";
        }
        if (excludesGroup && withTags)
            conditions.push_back("(" + groupPart + (tagsAnded ? " AND " : " OR ") + tagPart + ")");
        else
            conditions.push_back(excludesGroup ? groupPart : tagPart);
    }

    // A preset in no bank (of no author) is never also in one: anded with a real owner, the
    // pseudo owner leaves nothing.
    const bool nothing = ownersAnded && withNoOwner;
    // The presets of no owner: every preset ID less the linked ones, both walked in ID order and
    // merged, instead of a look-up in the links for each preset.
    const std::string noOwner =
        "P.ID IN(SELECT ID FROM Presets INDEXED BY PresetsIdList EXCEPT SELECT PresetID FROM " + links
        + " ORDER BY 1)";
    if (nothing)
    {
        conditions.push_back("0");
    }
    else if (!owners.empty() && !(ownersOnly && byBanks))
    {
        std::string inOwners;
        if (!ownerIds.empty())
        {
            inOwners = "P.ID IN(SELECT PresetID FROM " + links + " WHERE " + ownerColumn + IdList(ownerIds);
            if (ownersAnded)
                inOwners += " GROUP BY PresetID HAVING Count(DISTINCT " + ownerColumn
                            + ")=" + std::to_string(owners.size());
            inOwners += ")";
        }
        if (withNoOwner && !ownerIds.empty())
            conditions.push_back("(" + noOwner + " OR " + inOwners + ")");
        else
            conditions.push_back(withNoOwner ? noOwner : inOwners);
    }
    if (!ratings.empty() && !byRating)
        conditions.push_back("P.Rating" + IdList(ratings));
    if (!namePattern.empty())
    {
        parameters.push_back(DbParameter::FromText(namePattern));
        conditions.push_back("P.Name LIKE ?" + std::to_string(parameters.size()) + " ESCAPE '\\'");
    }
    std::string where;
    for (const std::string& condition : conditions)
        where += (where.empty() ? " WHERE " : " AND ") + condition;

    const std::string presets = namesPresets && !nothing ? "Presets P INDEXED BY PresetsIdList"
                                                         : "Presets P INDEXED BY PresetsNameList";

    // The first chosen bank of a preset and its first position there; with "anded" banks every
    // preset is listed once, at that place.
    const auto firstChosenBankPosition = [&]()
    {
        return "(SELECT PresetID,BankID,Position FROM(SELECT PresetID,BankID,Position,ROW_NUMBER() "
               "OVER(PARTITION BY PresetID ORDER BY BankID,Position) AS Nth FROM BankPresets WHERE BankID"
               + IdList(ownerIds) + ") WHERE Nth=1)";
    };

    if (ownersOnly && byBanks && !nothing)
    {
        // The banks' own order: every position of the chosen banks, then the presets in no bank.
        if (ownersAnded)
        {
            // A preset in every chosen bank has the first chosen bank among them: it is listed
            // once, at its first position there.
            parameters.push_back(DbParameter::FromInt64(*ownerIds.begin()));
            const std::string firstBank = "?" + std::to_string(parameters.size());
            sql =
                "SELECT P.ID AS ID,P.Name AS Name,P.Rating AS Rating,BP.BankID AS BankID,MIN(BP.Position) AS "
                "Position FROM BankPresets BP INNER JOIN Presets P INDEXED BY PresetsIdList ON "
                "P.ID=BP.PresetID "
                "WHERE BP.BankID="
                + firstBank + " AND BP.PresetID IN(SELECT PresetID FROM BankPresets WHERE BankID"
                + IdList(ownerIds) + " GROUP BY PresetID HAVING Count(DISTINCT BankID)="
                + std::to_string(owners.size()) + ") GROUP BY BP.PresetID";
        }
        else
        {
            sql = "SELECT P.ID AS ID,P.Name AS Name,P.Rating AS Rating,BP.BankID AS BankID,BP.Position AS "
                  "Position FROM BankPresets BP INNER JOIN Presets P INDEXED BY PresetsIdList ON "
                  "P.ID=BP.PresetID WHERE "
                  "BP.BankID"
                  + IdList(ownerIds);
        }
        if (withNoOwner)
            sql += " UNION ALL SELECT P.ID,P.Name,P.Rating,NULL,NULL FROM Presets P INDEXED BY "
                   "PresetsIdList WHERE "
                   + noOwner + " ORDER BY BankID NULLS LAST,Position,Name COLLATE NOCASE,ID";
        else
            sql += " ORDER BY BankID,Position";
    }
    else if (!nothing && !ownerIds.empty() && (withNoOwner || (ownersOnly && ownerIds.size() >= 2)))
    {
        // Listed by owner first (the presets of no owner last), then by name.
        if (!withNoOwner && !ownersAnded)
        {
            // Any of the chosen authors: the first chosen author of each preset leads to it.
            sql = "SELECT P.ID,P.Name,P.Rating FROM (SELECT PresetID,MIN(AuthorID) AS AuthorID FROM "
                  "PresetAuthors WHERE AuthorID"
                  + IdList(ownerIds) + " GROUP BY PresetID) K INNER JOIN " + presets
                  + " ON P.ID=K.PresetID ORDER BY K.AuthorID,P.Name COLLATE NOCASE,P.ID";
        }
        else
        {
            sql = "SELECT P.ID,P.Name,P.Rating FROM " + presets + " LEFT JOIN ";
            if (byBanks)
                sql += firstChosenBankPosition() + " K ON K.PresetID=P.ID" + where
                       + " ORDER BY K.BankID NULLS LAST,K.Position,P.Name COLLATE NOCASE,P.ID";
            else
                sql += "(SELECT PresetID,MIN(AuthorID) AS AuthorID FROM PresetAuthors WHERE AuthorID"
                       + IdList(ownerIds) + " GROUP BY PresetID) K ON K.PresetID=P.ID" + where
                       + " ORDER BY K.AuthorID NULLS LAST,P.Name COLLATE NOCASE,P.ID";
        }
    }
    else if (byRating)
    {
        // Each rating's names come in order from the rating index; several ratings are merged.
        std::string others;
        for (const std::string& condition : conditions)
            others += " AND " + condition;
        for (const long long rating : ratings)
        {
            parameters.push_back(DbParameter::FromInt64(rating));
            sql += std::string(sql.empty() ? "" : " UNION ALL ")
                   + "SELECT P.ID AS ID,P.Name AS Name,P.Rating AS Rating FROM Presets P INDEXED BY "
                     "PresetsRatingList WHERE P.Rating=?"
                   + std::to_string(parameters.size()) + others;
        }
        sql +=
            ratings.size() > 1 ? " ORDER BY Name COLLATE NOCASE,ID" : " ORDER BY P.Name COLLATE NOCASE,P.ID";
    }
    else
    {
        sql = "SELECT P.ID,P.Name,P.Rating FROM " + presets + where + " ORDER BY P.Name COLLATE NOCASE,P.ID";
    }

    slot = SelectPresetsQuery::ShapeSlot(tagIds, bankIds, authorIds, ratings, excludedTagGroupIds,
                                         !namePattern.empty());
}

std::string PresetListQuery::IdList(const std::set<long long>& ids)
{
    std::string list;
    AppendIdList(ids, parameters, list);
    return list;
}

} // namespace Nelvo
