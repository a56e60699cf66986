#pragma once

#include "IPickerActionsHost.h"

// Enables the picker's choosers again when it goes out of scope, however the scope is left,
// unless release was called (a dialog then takes over that duty).
class ScopedChoosersEnabler
{
public:
    explicit ScopedChoosersEnabler(IPickerActionsHost* host) : host(host) {}
    ~ScopedChoosersEnabler()
    {
        if (host != nullptr)
            host->setChoosersEnabled(true);
    }
    ScopedChoosersEnabler(const ScopedChoosersEnabler&) = delete;
    ScopedChoosersEnabler& operator=(const ScopedChoosersEnabler&) = delete;

    void release() noexcept { host = nullptr; }

private:
    IPickerActionsHost* host;
};
