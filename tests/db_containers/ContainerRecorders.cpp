/*
 * Turns each listener call into one log line: the recorder's name, the operation, then its
 * arguments rendered by the Describe helpers. A record reads as 'text'#ID, an ID set as {a,b}, an
 * error as "error <code>" plus any context, and an index as " @n". The simple and error recorders
 * use the same wording for the failure calls they share. Only the name prefix tells apart which
 * listener wrote a line.
 */
#include "ContainerRecorders.h"

std::string Describe(const Nelvo::CDbBaseID<long long>& item)
{
    // For example, Bob with ID 1 gives 'Bob'#1, and a record never stored shows ID 0, as in
    // 'Bob'#0.
    return "'" + item.ToString() + "'#" + std::to_string(item.ID);
}

std::string Describe(const std::set<long long>& ids)
{
    std::string text = "{";
    // A comma goes before every ID but the first: text.size() > 1 only once something follows "{".
    // The set iterates in ascending order, so {5,2} logs as {2,5}, and an empty set logs as {}.
    for (const auto id : ids)
        text += (text.size() > 1 ? "," : "") + std::to_string(id);
    return text + "}";
}

std::string Describe(const DbError& error)
{
    // The context is added only when non-empty, so a bare code logs as "error 787".
    return "error " + std::to_string(error.Code) + (error.Context.empty() ? "" : " " + error.Context);
}

namespace
{
std::string At(std::uint64_t index)
{
    // Index 3 gives " @3". The leading space lets callers append it straight after the previous
    // item.
    return " @" + std::to_string(index);
}
} // namespace

void SimpleRecorder::ItemInserted(const Item& item)
{
    log.push_back(name + " ItemInserted " + Describe(item));
}
void SimpleRecorder::ItemDeleted(const Item& item)
{
    log.push_back(name + " ItemDeleted " + Describe(item));
}
void SimpleRecorder::ItemUpdated(const Item& item, const Item& previousItem, std::uint64_t index)
{
    log.push_back(name + " ItemUpdated " + Describe(item) + " was " + Describe(previousItem) + At(index));
}
void SimpleRecorder::InsertFailed(const Item& item, const DbError& error)
{
    log.push_back(name + " InsertFailed " + Describe(item) + " " + Describe(error));
}
void SimpleRecorder::DeleteFailed(const Item& item, const DbError& error)
{
    log.push_back(name + " DeleteFailed " + Describe(item) + " " + Describe(error));
}
void SimpleRecorder::UpdateFailed(const Item& item, const Item& previousItem, std::uint64_t index,
                                  const DbError& error)
{
    log.push_back(name + " UpdateFailed " + Describe(item) + " was " + Describe(previousItem) + At(index)
                  + " " + Describe(error));
}
// These ID sets arrive after the regular listeners have added their selections, which is why they
// match the R After lines.
void SimpleRecorder::ListFilled(const std::string& typeName, const std::set<long long>& ids)
{
    log.push_back(name + " ListFilled " + typeName + " " + Describe(ids));
}
void SimpleRecorder::ItemAddedToList(const Item& item, const std::set<long long>& ids)
{
    log.push_back(name + " ItemAddedToList " + Describe(item) + " " + Describe(ids));
}
void SimpleRecorder::ItemRemovedFromList(const Item& item, const std::set<long long>& ids)
{
    log.push_back(name + " ItemRemovedFromList " + Describe(item) + " " + Describe(ids));
}
void SimpleRecorder::ItemModifiedInList(const Item& item, const Item& previousItem, std::uint64_t index)
{
    log.push_back(name + " ItemModifiedInList " + Describe(item) + " was " + Describe(previousItem)
                  + At(index));
}
void SimpleRecorder::FillListFailed(const std::string& typeName, const DbError& error)
{
    log.push_back(name + " FillListFailed " + typeName + " " + Describe(error));
}
void SimpleRecorder::AddToListFailed(const Item& item, const DbError& error)
{
    log.push_back(name + " AddToListFailed " + Describe(item) + " " + Describe(error));
}
void SimpleRecorder::RemoveFromListFailed(const Item& item, const DbError& error)
{
    log.push_back(name + " RemoveFromListFailed " + Describe(item) + " " + Describe(error));
}
void SimpleRecorder::ModifyInListFailed(const Item& item, const Item& previousItem, std::uint64_t index,
                                        const DbError& error)
{
    log.push_back(name + " ModifyInListFailed " + Describe(item) + " was " + Describe(previousItem)
                  + At(index) + " " + Describe(error));
}

void ErrorRecorder::FillListFailed(const std::string& typeName, const DbError& error)
{
    log.push_back(name + " FillListFailed " + typeName + " " + Describe(error));
}
void ErrorRecorder::AddToListFailed(const Item& item, const DbError& error)
{
    log.push_back(name + " AddToListFailed " + Describe(item) + " " + Describe(error));
}
void ErrorRecorder::RemoveFromListFailed(const Item& item, const DbError& error)
{
    log.push_back(name + " RemoveFromListFailed " + Describe(item) + " " + Describe(error));
}
void ErrorRecorder::ModifyInListFailed(const Item& item, const Item& previousItem, std::uint64_t index,
                                       const DbError& error)
{
    log.push_back(name + " ModifyInListFailed " + Describe(item) + " was " + Describe(previousItem)
                  + At(index) + " " + Describe(error));
}
void ErrorRecorder::InsertFailed(const Item& item, const DbError& error)
{
    log.push_back(name + " InsertFailed " + Describe(item) + " " + Describe(error));
}
void ErrorRecorder::DeleteFailed(const Item& item, const DbError& error)
{
    log.push_back(name + " DeleteFailed " + Describe(item) + " " + Describe(error));
}
void ErrorRecorder::UpdateFailed(const Item& item, const Item& previousItem, std::uint64_t index,
                                 const DbError& error)
{
    log.push_back(name + " UpdateFailed " + Describe(item) + " was " + Describe(previousItem) + At(index)
                  + " " + Describe(error));
}
