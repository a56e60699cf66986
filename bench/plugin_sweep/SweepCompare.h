// A wrapped run of a plug-in against a plain one and a second plain copy: what differs beyond what
// the plain copies show, as lines the sweep prints ("run ..." with the verdicts and figures, then a
// "diff ..." line per difference and an "editor ..." line with the editor's answers before effOpen).
#pragma once

#include "SweepRun.h"

#include <string>
#include <vector>

namespace nelvo::bench
{
// `name` is the setting's name; `second` may be a copy that did not load.
std::vector<std::string> compareRuns(const std::string& name, const SweepRun& plain, const SweepRun& wrapped,
                                     const SweepRun& second);

// A figure as the sweep prints it (three digits).
std::string number(double value);

// The largest difference between two outputs (infinite when their shapes differ or only one of two
// samples is a number).
double outputDifference(const SweepRun& a, const SweepRun& b);

// The largest magnitude in the output (0 for a silent run).
double peak(const SweepRun& run);

// The first line where two call records part ("" when they are the same), with the phase it lies
// in and both lines.
std::string firstCallDifference(const std::vector<std::string>& plain, const std::vector<std::string>& other);
} // namespace nelvo::bench
