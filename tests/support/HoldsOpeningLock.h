// A child process's part: another instance, in another process, that is opening the presets file
// args[0]. It holds the opening lock until the parent releases it.
#pragma once

#include "ChildProcess.h"
#include "DbError.h"
#include "NelvoDb.h"

#include <string>
#include <vector>

namespace nelvo::test
{
inline int holdOpeningLock(const std::vector<std::string>& args)
{
    Nelvo::NelvoDb other(args.at(0));
    DbError error;
    if (!other.LockOpening(error))
        return 1;
    childReport('l');
    childAwaitRelease();
    other.UnlockOpening();
    return 0;
}
} // namespace nelvo::test
