// nelvo-shot views of the preset picker's lists (ChooserShots.cpp).
#pragma once

#include "NelvoShot.h"

namespace nelvo::shot
{
// The six choosers filled from a small presets file, every table laid out vertically.
Shot ChoosersVertical();
// The same with every table laid out horizontally.
Shot ChoosersHorizontal();
} // namespace nelvo::shot
