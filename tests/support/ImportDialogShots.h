// nelvo-shot views of the import dialog (ImportDialogShots.cpp).
#pragma once

#include "NelvoShot.h"

namespace nelvo::shot
{
// An import of bank, preset and foreign files waiting for Start, with its options.
Shot ImportBeforeStart();
// The same job in the middle: the second item with an estimate of the time left.
Shot ImportRunning();
} // namespace nelvo::shot
