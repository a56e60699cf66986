#pragma once

#include <functional>

namespace Nelvo
{
// The changed state of an editing component, with a callback for its owner. Callers change the
// state through setChanged, and only when it really changes.
class CContentComponent
{
public:
    void setChanged(bool isChanged)
    {
        changed = isChanged;
        if (onChanged)
            onChanged(changed);
    }

    std::function<void(bool)> onChanged;
    bool changed = false;
};
} // namespace Nelvo
