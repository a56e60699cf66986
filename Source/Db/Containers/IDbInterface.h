#pragma once

#include "IDbInterfaceListener.h"
#include "ListenerList.h"
#include "NelvoDb.h"

#include <juce_core/juce_core.h>

namespace Nelvo
{

// The insert side of one table: the database and the listeners told of each change.
template <typename T>
class IDbInterface
{
public:
    explicit IDbInterface(NelvoDb& db) : Db(db) {}

    juce::Array<IDbInterfaceListener<T>*> Listeners;
    NelvoDb& Db; // not owned

protected:
    ~IDbInterface() = default;

    // Inserted or InsertFailed to every listener, last registered first.
    void TellInsertResult(bool succeeded, const T& item, const DbError& error)
    {
        CallListenersLastToFirst(Listeners,
                                 [&](IDbInterfaceListener<T>& listener)
                                 {
                                     if (succeeded)
                                         listener.Inserted(item);
                                     else
                                         listener.InsertFailed(item, error);
                                 });
    }
};

} // namespace Nelvo
