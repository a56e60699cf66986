#include "NelvoPilot.h"

void NelvoPilot::ShowDisplayNameDialog() {}

void NelvoPilot::UpdateDisplayNameOfCurrentUser(std::uint8_t, Qyb_JuceEx::DialogEx*) {}
