#pragma once

#include "DbError.h"
#include "IDbContainerErrorListener.h"
#include "IDbContainerRegularListener.h"
#include "IDbContainerSimpleListener.h"
#include "IDbInterfaceListener.h"
#include "ListenerList.h"
#include "NelvoDb.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Nelvo
{

// Keeps every row of one table in the order of its select and tells its listeners of each change:
// first that the database changed (simple listeners), then, around the reload of the rows, that
// the list is about to change and that it has changed (regular listeners, then simple ones).
// Failures go to the error listeners and then to the simple ones. Every list is walked from its
// last entry to its first; a listener may leave the lists while it is told.
template <typename T>
class CDbContainer : public IDbInterfaceListener<T>
{
public:
    juce::Array<IDbContainerRegularListener<T>*> RegularListeners;
    juce::Array<IDbContainerErrorListener*> ErrorListeners;
    juce::Array<IDbContainerSimpleListener*> SimpleListeners;
    std::vector<T> Rows;

    // The records passed in may be rows of this container (a caller passes Rows[i]); they are
    // copied first, since a reload or an in-place update replaces those rows.
    void Inserted(const T& item) override { ItemChanged(T(item), true); }

    void InsertFailed(const T& item, const DbError& error) override
    {
        CallListenersLastToFirst(ErrorListeners, [&](auto& l) { l.InsertFailed(item, error); });
        CallListenersLastToFirst(SimpleListeners, [&](auto& l) { l.InsertFailed(item, error); });
    }

    void Deleted(const T& item) override { ItemChanged(T(item), false); }

    void DeleteFailed(const T& item, const DbError& error) override
    {
        CallListenersLastToFirst(ErrorListeners, [&](auto& l) { l.DeleteFailed(item, error); });
        CallListenersLastToFirst(SimpleListeners, [&](auto& l) { l.DeleteFailed(item, error); });
    }

    // A valid index replaces that one row without reading the database; any other reloads all.
    void Updated(const T& updatedItem, const T& previousRow, std::uint64_t index) override
    {
        const T item = updatedItem;
        const T previousItem = previousRow;
        CallListenersLastToFirst(SimpleListeners, [&](auto& l) { l.ItemUpdated(item, previousItem, index); });
        CallListenersLastToFirst(RegularListeners,
                                 [&](auto& l) { l.BeforeItemModified(item, previousItem, index); });
        if (index < Rows.size())
        {
            Rows[static_cast<std::size_t>(index)] = item;
            CallListenersLastToFirst(RegularListeners,
                                     [&](auto& l) { l.AfterItemModified(item, previousItem, index); });
            CallListenersLastToFirst(SimpleListeners,
                                     [&](auto& l) { l.ItemModifiedInList(item, previousItem, index); });
            return;
        }
        DbError error;
        if (RefillAfterUpdate(item, previousItem, error))
        {
            CallListenersLastToFirst(RegularListeners,
                                     [&](auto& l) { l.AfterItemModified(item, previousItem, index); });
            CallListenersLastToFirst(SimpleListeners,
                                     [&](auto& l) { l.ItemModifiedInList(item, previousItem, index); });
        }
        else
        {
            CallListenersLastToFirst(ErrorListeners, [&](auto& l)
                                     { l.ModifyInListFailed(item, previousItem, index, error); });
            CallListenersLastToFirst(SimpleListeners, [&](auto& l)
                                     { l.ModifyInListFailed(item, previousItem, index, error); });
        }
    }

    void UpdateFailed(const T& item, const T& previousItem, std::uint64_t index,
                      const DbError& error) override
    {
        CallListenersLastToFirst(ErrorListeners,
                                 [&](auto& l) { l.UpdateFailed(item, previousItem, index, error); });
        CallListenersLastToFirst(SimpleListeners,
                                 [&](auto& l) { l.UpdateFailed(item, previousItem, index, error); });
    }

    virtual ~CDbContainer() = default;

    // The type name of the record class ("tag group", "tag", "bank", "author").
    virtual std::string GetTypeName() const = 0;

    // Each runs the container's select into a new vector that replaces Rows on success; on
    // failure Rows stay as they were and error holds the select's error.
    virtual bool Fill(DbError& error) = 0;
    virtual bool RefillAfterChange(const T& item, DbError& error) { return Fill(error); }
    virtual bool RefillAfterUpdate(const T& item, const T& previousItem, DbError& error)
    {
        return Fill(error);
    }

    // Reloads the rows and tells the listeners.
    void Refresh()
    {
        std::set<long long> ids;
        const std::string typeName = GetTypeName();
        CallListenersLastToFirst(RegularListeners, [&](auto& l) { l.BeforeListFilled(typeName, ids); });
        DbError error;
        if (Fill(error))
        {
            CallListenersLastToFirst(RegularListeners, [&](auto& l) { l.AfterListFilled(typeName, ids); });
            CallListenersLastToFirst(SimpleListeners, [&](auto& l) { l.ListFilled(typeName, ids); });
        }
        else
        {
            CallListenersLastToFirst(ErrorListeners, [&](auto& l) { l.FillListFailed(typeName, error); });
            CallListenersLastToFirst(SimpleListeners, [&](auto& l) { l.FillListFailed(typeName, error); });
        }
    }

protected:
    CDbContainer() = default;

    // The colour of the row at index, in the cache only or (write) first in the Color column of
    // table through the given statement slots. A write that fails is told to the simple
    // listeners only and leaves the cache as it was.
    bool SetRowColor(NelvoDb& db, std::uint64_t index, const std::optional<std::int32_t>& color, bool write,
                     const char* table, unsigned valueSlot, unsigned nullSlot)
    {
        if (index >= Rows.size())
            return RefuseColorIndex(index, color, write);

        const T previousItem = Rows[static_cast<std::size_t>(index)];
        T item = previousItem;
        item.Color = color;
        if (write)
        {
            DbError error;
            if (!db.UpdateInt32Column(table, "Color", color, {previousItem.ID}, error, valueSlot, nullSlot,
                                      "ID"))
            {
                CallListenersLastToFirst(SimpleListeners,
                                         [&](auto& l) { l.UpdateFailed(item, previousItem, index, error); });
                return false;
            }
            CallListenersLastToFirst(SimpleListeners,
                                     [&](auto& l) { l.ItemUpdated(item, previousItem, index); });
        }
        CallListenersLastToFirst(RegularListeners,
                                 [&](auto& l) { l.BeforeItemModified(item, previousItem, index); });
        Rows[static_cast<std::size_t>(index)].Color = color;
        CallListenersLastToFirst(RegularListeners,
                                 [&](auto& l) { l.AfterItemModified(item, previousItem, index); });
        CallListenersLastToFirst(SimpleListeners,
                                 [&](auto& l) { l.ItemModifiedInList(item, previousItem, index); });
        return true;
    }

private:
    // Inserted and Deleted: the database changed, so the rows are read again.
    void ItemChanged(const T item, bool inserted)
    {
        CallListenersLastToFirst(SimpleListeners,
                                 [&](auto& l)
                                 {
                                     if (inserted)
                                         l.ItemInserted(item);
                                     else
                                         l.ItemDeleted(item);
                                 });
        std::set<long long> ids;
        CallListenersLastToFirst(RegularListeners,
                                 [&](auto& l)
                                 {
                                     if (inserted)
                                         l.BeforeItemAdded(item, ids);
                                     else
                                         l.BeforeItemRemoved(item, ids);
                                 });
        DbError error;
        if (RefillAfterChange(item, error))
        {
            CallListenersLastToFirst(RegularListeners,
                                     [&](auto& l)
                                     {
                                         if (inserted)
                                             l.AfterItemAdded(item, ids);
                                         else
                                             l.AfterItemRemoved(item, ids);
                                     });
            CallListenersLastToFirst(SimpleListeners,
                                     [&](auto& l)
                                     {
                                         if (inserted)
                                             l.ItemAddedToList(item, ids);
                                         else
                                             l.ItemRemovedFromList(item, ids);
                                     });
            return;
        }
        const auto tellFailure = [&](auto& l)
        {
            if (inserted)
                l.AddToListFailed(item, error);
            else
                l.RemoveFromListFailed(item, error);
        };
        CallListenersLastToFirst(ErrorListeners, tellFailure);
        CallListenersLastToFirst(SimpleListeners, tellFailure);
    }

    // An index at or past the end changes nothing; the listeners hear of it with blank records.
    bool RefuseColorIndex(std::uint64_t index, const std::optional<std::int32_t>& color, bool write)
    {
        DbError error;
        error.Code = 1;
        error.Context = "wrong index!";
        const T previousItem{};
        T item{};
        item.Color = color;
        const auto tellFailure = [&](auto& l)
        {
            if (write)
                l.UpdateFailed(item, previousItem, index, error);
            else
                l.ModifyInListFailed(item, previousItem, index, error);
        };
        CallListenersLastToFirst(SimpleListeners, tellFailure);
        CallListenersLastToFirst(ErrorListeners, tellFailure);
        return false;
    }
};

} // namespace Nelvo
