/*
 * Compares a plug-in's wrapped run with a plain run and a second plain copy of the same plug-in,
 * and turns the result into the lines the sweep prints. compareRuns measures output with
 * outputDifference and call records with firstCallDifference, after dropping the wrapper's own
 * version query. It compares the editor answers and the AEffect fields as plain strings. The
 * second plain copy sets the scale of noise: the wrapped run is judged against whichever plain
 * copy it is nearer to. number and peak format and measure the figures in the "run" line.
 */
#include "SweepCompare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace nelvo::bench
{
namespace
{
// The wrapper's entry asks the host's version before the plug-in's entry runs; the rest of the
// wrapped record is the plug-in's.
const std::string kWrappersVersionCall = "1 0 0 - '' n -> 2400";

// Works on compareRuns' copy of the record and removes the query in place, so later comparisons
// see only the plug-in's own calls. It looks at index 1 because runOnce always writes the "--
// entry" phase line first. It returns "" when the query was found, otherwise a reason that
// compareRuns reports as a calls DIFF.
std::string withoutWrappersOwnCall(std::vector<std::string>& calls)
{
    if (calls.size() > 1 && calls[1] == kWrappersVersionCall)
    {
        calls.erase(calls.begin() + 1);
        return {};
    }
    return "the wrapper's entry did not ask the host's version first";
}

} // namespace

// Three significant digits: 0.000123456 prints as "0.000123", and an infinite distance prints as
// "inf".
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

// Gives the largest absolute sample difference over all channels. Infinity marks runs that cannot
// be compared sample for sample: a different channel count or length, or NaN in only one of the
// two runs. NaN in both at the same place counts as equal.
double outputDifference(const SweepRun& a, const SweepRun& b)
{
    constexpr double apart = std::numeric_limits<double>::infinity();
    if (a.output.size() != b.output.size())
        return apart;
    double most = 0.0;
    for (size_t c = 0; c < a.output.size(); ++c)
    {
        if (a.output[c].size() != b.output[c].size())
            return apart;
        for (size_t i = 0; i < a.output[c].size(); ++i)
        {
            const double x = a.output[c][i], y = b.output[c][i];
            if (std::isnan(x) || std::isnan(y))
            {
                if (std::isnan(x) != std::isnan(y))
                    return apart;
                continue;
            }
            // Equal samples, equal infinities among them, count as 0 without working out inf -
            // inf.
            most = std::max(most, x == y ? 0.0 : std::abs(x - y));
        }
    }
    return most;
}

// Also 0 when the run has no output channels at all.
double peak(const SweepRun& run)
{
    double most = 0.0;
    for (const auto& channel : run.output)
        for (const float x : channel)
            most = std::max(most, (double)std::abs(x));
    return most;
}

// Walks to the longer record's length and pads the shorter one with "(none)". If wrapped has one
// more line than plain, they part at that index with plain [(none)]. The index counts phase lines
// too. phase follows only the "-- " lines both records share, so it stays "" for a difference
// before any phase line.
std::string firstCallDifference(const std::vector<std::string>& plain, const std::vector<std::string>& other)
{
    std::string phase;
    const auto n = std::max(plain.size(), other.size());
    for (size_t i = 0; i < n; ++i)
    {
        const std::string p = i < plain.size() ? plain[i] : "(none)";
        const std::string o = i < other.size() ? other[i] : "(none)";
        if (p.rfind("-- ", 0) == 0 && p == o)
            phase = p.substr(3);
        if (p != o)
            return "in " + phase + ", call " + std::to_string(i) + ": plain [" + p + "] wrapped [" + o + "] ("
                   + std::to_string(plain.size()) + " / " + std::to_string(other.size()) + " lines)";
    }
    return {};
}

std::vector<std::string> compareRuns(const std::string& name, const SweepRun& plain, const SweepRun& wrapped,
                                     const SweepRun& second)
{
    // "load nowrapped" is the marker the main program counts as a loading difference; the other
    // verdicts are not computed.
    if (!wrapped.loaded)
        return {"run " + name + " load nowrapped", "diff " + name + " wrapped not loaded: " + wrapped.error};

    // Output: the wrapped run's distance to the nearer plain copy against the copies' own distance.
    // A plug-in whose plain copies differ (noise, random modulation) is judged by size: within
    // twice what the copies show it is noise.
    const double plainApart = second.loaded ? outputDifference(plain, second) : 0.0;
    const double wrappedApart = std::min(outputDifference(plain, wrapped),
                                         second.loaded ? outputDifference(second, wrapped) : INFINITY);
    // If the copies differ by 0.01, a wrapped distance of 0.015 is noise and 0.03 is DIFF. If the
    // copies are identical, any distance above 0 is DIFF. If the second copy did not load,
    // plainApart is 0 and only the first copy counts.
    const std::string audio = wrappedApart <= plainApart                                ? "same"
                              : plainApart > 0 && wrappedApart <= 2 * plainApart ? "noise"
                                                                                 : "DIFF";

    // Calls: the same as either plain copy is the same; else a difference, noise when the plain
    // copies differ from each other too.
    std::string calls = "same";
    auto wrappedCalls = wrapped.calls;
    std::string callDifference = withoutWrappersOwnCall(wrappedCalls);
    if (!callDifference.empty())
        calls = "DIFF";
    else if (const auto fromPlain = firstCallDifference(plain.calls, wrappedCalls);
             !fromPlain.empty() && (!second.loaded || !firstCallDifference(second.calls, wrappedCalls).empty()))
    {
        const auto plainsApart = second.loaded ? firstCallDifference(plain.calls, second.calls) : "";
        calls = plainsApart.empty() ? "DIFF" : "noise";
        callDifference = fromPlain + (plainsApart.empty() ? "" : "; the plain copies differ too, " + plainsApart);
    }

    // The editor answers and the fields are checked against the first plain copy only, with no
    // allowance for noise.
    const bool editorDiffers = wrapped.editorAnswers != plain.editorAnswers;
    const bool fieldsDiffer = wrapped.fields != plain.fields;
    const auto events = std::count_if(plain.calls.begin(), plain.calls.end(),
                                      [](const std::string& line) { return line.rfind("event ", 0) == 0; });
    // Counts the lines that are neither phase headers nor events, taken from the plain run, so the
    // wrapped run's extra lines never change these figures.
    const auto hostCalls = std::count_if(plain.calls.begin(), plain.calls.end(),
                                         [](const std::string& line) { return line.rfind("-- ", 0) != 0; })
                           - events;
    std::vector<std::string> lines{"run " + name + " audio " + audio + " calls " + calls + " editor "
                                   + (editorDiffers ? "DIFF" : "same") + " fields " + (fieldsDiffer ? "DIFF" : "same")
                                   + " wrapped " + number(wrappedApart) + " plain-copies " + number(plainApart)
                                   + " peak " + number(peak(plain)) + " host-calls " + std::to_string(hostCalls)
                                   + " events " + std::to_string(events)};
    if (audio != "same")
        lines.push_back("diff " + name + " output (" + audio + "): wrapped differs from plain by "
                        + number(wrappedApart) + ", the plain copies by " + number(plainApart));
    if (calls != "same")
        lines.push_back("diff " + name + " calls (" + calls + "): " + callDifference);
    // Printed whenever the editor was asked before effOpen, even when both answers match.
    if (!plain.editorAnswers.empty())
        lines.push_back("editor " + name + " plain: " + plain.editorAnswers + " | wrapped: " + wrapped.editorAnswers);
    if (editorDiffers)
        lines.push_back("diff " + name + " editor before effOpen: plain " + plain.editorAnswers + " | wrapped "
                        + wrapped.editorAnswers);
    if (fieldsDiffer)
        lines.push_back("diff " + name + " fields: plain " + plain.fields + " | wrapped " + wrapped.fields);
    return lines;
}
} // namespace nelvo::bench
