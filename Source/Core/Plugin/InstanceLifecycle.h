// One lock per .so around the creation and the deletion of plug-in instances: hosts create and
// delete plug-ins from several threads, and the shared objects of the .so are counted plainly.
#pragma once

#include <mutex>

namespace InstanceLifecycle
{
std::mutex& getLock();
}
