// Both SDK names lead to the one ABI header.
#pragma once
#include "aeffect.h"
