// nelvo-shot views of the plug-in's editor and its information dialog (EditorShots.cpp).
#pragma once

#include "NelvoShot.h"

namespace nelvo::shot
{
// The whole editor (the control bar above the wrapped editor) around the fixture plug-in and
// around Debian's MVerb.
Shot EditorFixture();
Shot EditorMVerb();
// The information dialog on each of its four tabs.
Shot InfoOptions();
Shot InfoDetails();
Shot InfoLegal();
Shot InfoAbout();
} // namespace nelvo::shot
