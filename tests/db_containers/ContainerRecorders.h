/*
 * Declares recording listeners, one for each listener interface. Each recorder holds a name prefix
 * and a reference to an event log, which the fixture gives all of them in common, so the log keeps
 * the order of calls across listener kinds. RegularRecorder is a template over the record type.
 * During its Before calls it adds its Selection to the container's ID set. After each logged call
 * it can run a hook that tests use to change the listener list mid-walk.
 */
#pragma once

#include "IDbContainerErrorListener.h"
#include "IDbContainerRegularListener.h"
#include "IDbContainerSimpleListener.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

// Listeners that write every call they get into one shared event log, one line per call:
// "<who> <operation> <arguments>", a record as 'name'#ID, an error as its code and context.

using EventLog = std::vector<std::string>;

// Shared with ContainerRecorders.cpp, which defines these and uses them for every failure and list
// call.
std::string Describe(const Nelvo::CDbBaseID<long long>& item);
std::string Describe(const std::set<long long>& ids);
std::string Describe(const DbError& error);

template <typename T>
class RegularRecorder : public Nelvo::IDbContainerRegularListener<T>
{
public:
    // Only a reference to log is kept, so the log must outlive the recorder.
    RegularRecorder(std::string name, EventLog& log) : name(std::move(name)), log(log) {}

    // Put into the shared ID set before each reload (as a table remembers its selection).
    std::set<long long> Selection;
    // Called after the call was logged; a test uses it to remove listeners during a walk.
    std::function<void(const std::string& operation)> OnCall;

    // The selection goes into ids before the line is logged. Later listeners, and the container's
    // After call, then see it in the set.
    void BeforeListFilled(const std::string& typeName, std::set<long long>& ids) override
    {
        Remember(ids);
        Add("BeforeListFilled " + typeName);
    }
    void AfterListFilled(const std::string& typeName, const std::set<long long>& ids) override
    {
        Add("AfterListFilled " + typeName + " " + Describe(ids));
    }
    void BeforeItemAdded(const T& item, std::set<long long>& ids) override
    {
        Remember(ids);
        Add("BeforeItemAdded " + Describe(item));
    }
    void AfterItemAdded(const T& item, const std::set<long long>& ids) override
    {
        Add("AfterItemAdded " + Describe(item) + " " + Describe(ids));
    }
    void BeforeItemRemoved(const T& item, std::set<long long>& ids) override
    {
        Remember(ids);
        Add("BeforeItemRemoved " + Describe(item));
    }
    void AfterItemRemoved(const T& item, const std::set<long long>& ids) override
    {
        Add("AfterItemRemoved " + Describe(item) + " " + Describe(ids));
    }
    // Modify calls carry no ID set, so nothing is remembered for them.
    void BeforeItemModified(const T& item, const T& previousItem, std::uint64_t index) override
    {
        Add("BeforeItemModified " + Describe(item) + " was " + Describe(previousItem) + " @"
            + std::to_string(index));
    }
    void AfterItemModified(const T& item, const T& previousItem, std::uint64_t index) override
    {
        Add("AfterItemModified " + Describe(item) + " was " + Describe(previousItem) + " @"
            + std::to_string(index));
    }

private:
    // The set merges duplicates, so an ID another listener already added stays in once.
    void Remember(std::set<long long>& ids) { ids.insert(Selection.begin(), Selection.end()); }
    // OnCall gets only the first word: "BeforeListFilled author" gives "BeforeListFilled". The
    // line is logged first, so the call is recorded even if the hook removes this listener.
    void Add(const std::string& text)
    {
        log.push_back(name + " " + text);
        if (OnCall)
            OnCall(text.substr(0, text.find(' ')));
    }

    std::string name;
    // A reference member deletes copy assignment, so recorders cannot be reassigned.
    EventLog& log;
};

// Records every simple-listener call, including the failure calls that ErrorRecorder also records.
class SimpleRecorder : public Nelvo::IDbContainerSimpleListener
{
public:
    SimpleRecorder(std::string name, EventLog& log) : name(std::move(name)), log(log) {}

    void ItemInserted(const Item& item) override;
    void ItemDeleted(const Item& item) override;
    void ItemUpdated(const Item& item, const Item& previousItem, std::uint64_t index) override;
    void InsertFailed(const Item& item, const DbError& error) override;
    void DeleteFailed(const Item& item, const DbError& error) override;
    void UpdateFailed(const Item& item, const Item& previousItem, std::uint64_t index,
                      const DbError& error) override;
    void ListFilled(const std::string& typeName, const std::set<long long>& ids) override;
    void ItemAddedToList(const Item& item, const std::set<long long>& ids) override;
    void ItemRemovedFromList(const Item& item, const std::set<long long>& ids) override;
    void ItemModifiedInList(const Item& item, const Item& previousItem, std::uint64_t index) override;
    void FillListFailed(const std::string& typeName, const DbError& error) override;
    void AddToListFailed(const Item& item, const DbError& error) override;
    void RemoveFromListFailed(const Item& item, const DbError& error) override;
    void ModifyInListFailed(const Item& item, const Item& previousItem, std::uint64_t index,
                            const DbError& error) override;

private:
    std::string name;
    EventLog& log;
};

// Receives only failure calls. In the fixture it shares the log with the others, which is where
// the E lines come from.
class ErrorRecorder : public Nelvo::IDbContainerErrorListener
{
public:
    ErrorRecorder(std::string name, EventLog& log) : name(std::move(name)), log(log) {}

    void FillListFailed(const std::string& typeName, const DbError& error) override;
    void AddToListFailed(const Item& item, const DbError& error) override;
    void RemoveFromListFailed(const Item& item, const DbError& error) override;
    void ModifyInListFailed(const Item& item, const Item& previousItem, std::uint64_t index,
                            const DbError& error) override;
    void InsertFailed(const Item& item, const DbError& error) override;
    void DeleteFailed(const Item& item, const DbError& error) override;
    void UpdateFailed(const Item& item, const Item& previousItem, std::uint64_t index,
                      const DbError& error) override;

private:
    std::string name;
    EventLog& log;
};
