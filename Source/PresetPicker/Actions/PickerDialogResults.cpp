/*
 * Stores what the picker's edit and colour dialogs return. New records go through the containers'
 * Insert. Edits go through update, which finds the record's current row by its ID, runs the
 * NelvoDb write it is given, and tells the container's listeners, last to first, whether that
 * write succeeded. Colours go through setColor, which previews, restores or stores the colour in
 * the container's cached row. applyColor then recolours the presets or reloads the tags when the
 * bar's colour source depends on the changed item.
 */
#include "PickerDialogResults.h"

#include "CDbAuthorContainer.h"
#include "CDbBankContainer.h"
#include "CDbTagContainer.h"
#include "CDbTagGroupContainer.h"
#include "ChooserCellLayout.h"
#include "COptions.h"
#include "ListenerList.h"
#include "NelvoDb.h"

#include <functional>

namespace
{
// The row that holds id now; rows.size() (a row the container refills for) when none does.
template <typename T>
std::size_t rowOf(const std::vector<T>& rows, long long id, std::size_t hint)
{
    // The hint is tried first and a scan follows. With IDs 5, 7, 9, asking for ID 7 with hint 1
    // returns 1 at once; asking for ID 9 with hint 1 falls to the scan and returns 2.
    if (hint < rows.size() && rows[hint].ID == id)
        return hint;
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (rows[row].ID == id)
            return row;
    return rows.size();
}

// Writes an edited record and tells the interface's listeners the outcome.
template <typename Container, typename T>
void update(Container& container, const T& edited, const T& initial, std::size_t index,
            const std::function<bool(Nelvo::NelvoDb&, DbError&)>& write)
{
    // Copies are taken before the write, so every listener receives the records as they stood when
    // the dialog's OK arrived, whatever the write or an earlier listener does.
    const T editedCopy = edited;
    const T initialCopy = initial;
    // The row is found before the write, by the initial record's ID, because the row may have
    // moved while the dialog was open.
    const auto row = rowOf(container.Rows, initialCopy.ID, index);
    DbError error;
    const bool written = write(container.Db, error);
    Nelvo::CallListenersLastToFirst(container.Listeners,
                                    [&](Nelvo::IDbInterfaceListener<T>& listener)
                                    {
                                        if (written)
                                            listener.Updated(editedCopy, initialCopy, row);
                                        else
                                            listener.UpdateFailed(editedCopy, initialCopy, row, error);
                                    });
}

template <typename Container>
void setColor(Container& container, long long itemId, const std::optional<std::int32_t>& colour, bool final,
              bool cancelled, const std::optional<std::int32_t>& initialColor, bool& stored)
{
    stored = false;
    // The colour dialog holds no row, so the scan starts from hint 0. An item that is no longer in
    // the container is neither previewed, restored nor stored.
    const auto row = rowOf(container.Rows, itemId, 0);
    if (row >= container.Rows.size())
        return;
    // A preview passes colour and a cancel passes initialColor, both with false as the third
    // argument. Only the final OK call passes true, and only its result counts as stored.
    if (!final || cancelled)
    {
        container.SetColor(row, final ? initialColor : colour, false);
        return;
    }
    stored = container.SetColor(row, colour, true);
    // When the storing call fails, the cached row gets initialColor again, so it does not keep
    // showing a colour that was never written.
    if (!stored)
        container.SetColor(row, initialColor, false);
}

// Any colour-bar source other than none, authors or banks is treated as a tag group, so only then
// can a tag's colour change the presets' bars.
bool isTagGroupSource(std::int32_t source)
{
    return source != COptions::colorBarNone && source != COptions::colorBarAuthors
           && source != COptions::colorBarBanks;
}
} // namespace

void PickerDialogResults::storeTagGroup(IPickerActionsHost& host, const Nelvo::CDbTagGroup& edited,
                                        const Nelvo::CDbTagGroup& initial, std::size_t index)
{
    auto& groups = host.bar().GetTagGroups();
    DbError error;
    // ID 0 marks a record from the add dialog. It is inserted by name through the container, not
    // through update and its listeners.
    if (edited.ID == 0)
    {
        groups.Insert(false, std::nullopt, edited.Name, error);
        return;
    }
    update(groups, edited, initial, index,
           [&](Nelvo::NelvoDb& db, DbError& e) { return db.UpdateTagGroup(edited, initial, e); });
}

void PickerDialogResults::storeTag(IPickerActionsHost& host, const Nelvo::CDbTag& edited,
                                   const Nelvo::CDbTag& initial, std::size_t index)
{
    auto& tags = host.bar().GetTags();
    DbError error;
    if (edited.ID == 0)
        tags.Insert(false, std::nullopt, edited.Name, edited.TagGroupID, error);
    else
        update(tags, edited, initial, index,
               [&](Nelvo::NelvoDb& db, DbError& e) { return db.UpdateTag(edited, initial, e); });
    // A new tag, or a tag moved to another group, changes the groups' contents. So the tag groups
    // are read again and the colour-bar choice is refilled.
    if (edited.ID == 0 || edited.TagGroupID != initial.TagGroupID)
    {
        host.bar().GetTagGroups().Refresh();
        host.bar().FillColorBarsChoice();
    }
}

void PickerDialogResults::storeAuthor(IPickerActionsHost& host, const Nelvo::CDbAuthor& edited,
                                      const Nelvo::CDbAuthor& initial, std::size_t index)
{
    auto& authors = host.bar().GetAuthors();
    DbError error;
    if (edited.ID == 0)
    {
        authors.Insert(edited.Name, error, edited.FirstName, edited.MiddleName, edited.LastName,
                       edited.Company, edited.Comment);
        return;
    }
    update(authors, edited, initial, index,
           [&](Nelvo::NelvoDb& db, DbError& e) { return db.UpdateAuthor(edited, initial, e); });
}

void PickerDialogResults::storeBank(IPickerActionsHost& host, const Nelvo::CDbBank& edited,
                                    const Nelvo::CDbBank& initial, std::size_t index)
{
    // An ID of 0 stores nothing, because banks are not added through this dialog.
    if (edited.ID == 0)
        return;
    update(host.bar().GetBanks(), edited, initial, index,
           [&](Nelvo::NelvoDb& db, DbError& e) { return db.UpdateBank(edited, initial, e); });
    // A bank moved to another author changes the authors, so they are read again.
    if (edited.AuthorID != initial.AuthorID)
        host.bar().GetAuthors().Refresh();
}

std::optional<std::int32_t> PickerDialogResults::colorFromPicker(std::uint32_t argb)
{
    // Alpha is forced to full, so only RGB counts. For example, 0x80ffffff becomes 0xffffffff,
    // which is white and so means no colour. 0x00ff0000 becomes 0xffff0000 and is returned as that
    // bit pattern in a signed int32, which is negative.
    const std::uint32_t opaque = argb | 0xff000000u;
    if (opaque == 0xffffffffu)
        return std::nullopt;
    return static_cast<std::int32_t>(opaque);
}

void PickerDialogResults::applyColor(IPickerActionsHost& host, PickerItemKind kind, long long itemId,
                                     const std::optional<std::int32_t>& colour, bool final, bool cancelled,
                                     const std::optional<std::int32_t>& initialColor)
{
    // The choosers are switched back on when the dialog ends, on OK or on Cancel alike. Previews
    // leave them as they are.
    if (final)
        host.setChoosersEnabled(true);

    bool stored = false;
    // The bar's colour source decides whether the presets' colour bars show this kind of item at
    // all.
    const auto source = host.bar().GetOptions().colorBarSource;
    // The stored colour now colours the presets of the item.
    const auto recolourPresets = [&]
    {
        // A missing colour clears the item's colour in the bar; otherwise the int32 is turned into
        // a juce colour by ChooserCellLayout.
        host.bar().SetItemColor(itemId,
                                colour ? std::optional(ChooserCellLayout::toColour(*colour)) : std::nullopt);
        host.repaintPresetsChooser();
    };
    // Only a stored final colour reaches the presets or the tags. Previews and cancels touch the
    // item's cached row alone.
    switch (kind)
    {
        case PickerItemKind::Tag:
            setColor(host.bar().GetTags(), itemId, colour, final, cancelled, initialColor, stored);
            if (stored && isTagGroupSource(source))
                recolourPresets();
            break;
        case PickerItemKind::Author:
            setColor(host.bar().GetAuthors(), itemId, colour, final, cancelled, initialColor, stored);
            if (stored && source == COptions::colorBarAuthors)
                recolourPresets();
            break;
        case PickerItemKind::Bank:
            setColor(host.bar().GetBanks(), itemId, colour, final, cancelled, initialColor, stored);
            if (stored && source == COptions::colorBarBanks)
                recolourPresets();
            break;
        case PickerItemKind::TagGroup:
            setColor(host.bar().GetTagGroups(), itemId, colour, final, cancelled, initialColor, stored);
            // The tags show their group's colour: read them again, so that their cached rows carry
            // the stored group colour (and not a stale one, nor the group's in place of their own).
            if (stored)
                host.bar().GetTags().Refresh();
            break;
    }
}
