// What a host asks of a plug-in's parameters, pins and name, asked of the wrapper and of the plain
// plug-in side by side: labels, texts and names as the plug-in gave them (trailing spaces
// included), automation flags, text entry, parameter and pin properties, and a name that keeps
// its whole "Vo" however long the plug-in's name is.
#include "RawHost.h"
#include "WrapperSandbox.h"

#include <FixtureModel.h>
#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

using nelvo::test::RawHost;
using nelvo::test::WrapperSandbox;
namespace fp = nelvo::fixture_paths;
namespace fx = nelvo::fixture;

namespace shell_pass_through_test
{
struct Subject
{
    const char* name;
    std::string path; // empty: not installed here
};

void PrintTo(const Subject& s, std::ostream* os)
{
    *os << s.name;
}

// The first IEM plug-in of Debian's suite, when it is installed.
std::string findIemPlugin()
{
    std::error_code error;
    for (const char* folder : {"/usr/lib/vst", "/usr/lib/lxvst"})
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            if (it->path().filename().string().rfind("StereoEncoder", 0) == 0
                && it->path().extension() == ".so")
                return it->path().string();
    return {};
}

std::string installed(const char* path)
{
    return std::filesystem::exists(path) ? std::string(path) : std::string();
}

struct Pair
{
    WrapperSandbox sandbox;
    RawHost direct, wrapped;

    explicit Pair(const std::string& plugin)
    {
        std::string error;
        EXPECT_TRUE(direct.load(plugin, &error)) << error;
        EXPECT_TRUE(wrapped.load(sandbox.wrap(plugin, std::filesystem::path(plugin).stem().string()), &error))
            << error;
        direct.start();
        wrapped.start();
    }
};

// Room for any record a plug-in fills: the 2.4 pin record is 128 bytes (the ABI header used here
// declares fewer), the parameter record 152.
constexpr size_t kRecordBytes = 256;

// A zeroed record, the plug-in's answer and the bytes it wrote.
template <size_t Size>
std::pair<VstIntPtr, std::array<char, Size>> askRecord(RawHost& host, int opcode, int index)
{
    std::array<char, Size> record{};
    const auto answer = host.dispatch(opcode, index, 0, record.data());
    return {answer, record};
}

// The first bytes of a UTF-8 text that fit in `bytes`, never ending inside a character.
std::string cutUtf8(const std::string& text, size_t bytes)
{
    size_t n = std::min(text.size(), bytes);
    while (n > 0 && n < text.size() && ((unsigned char)text[n] & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

class ShellPassThrough : public ::testing::TestWithParam<Subject>
{
};


TEST_P(ShellPassThrough, ParametersPinsAndNameAreThePluginsOwn)
{
    const auto& subject = GetParam();
    if (subject.path.empty())
        GTEST_SKIP() << subject.name << " is not installed";

    Pair p(subject.path);
    ASSERT_TRUE(p.wrapped.loaded());
    const int numParams = p.direct.numParams();
    ASSERT_EQ(p.wrapped.numParams(), numParams);

    for (int i = 0; i < numParams; ++i)
    {
        SCOPED_TRACE("parameter " + std::to_string(i));
        EXPECT_EQ(p.wrapped.paramLabel(i), p.direct.paramLabel(i));
        EXPECT_EQ(p.wrapped.paramName(i), p.direct.paramName(i));
        EXPECT_EQ(p.wrapped.paramDisplay(i), p.direct.paramDisplay(i));
        EXPECT_EQ(p.wrapped.dispatch(effCanBeAutomated, i), p.direct.dispatch(effCanBeAutomated, i));

        const auto wProperties = askRecord<kRecordBytes>(p.wrapped, effGetParameterProperties, i);
        const auto dProperties = askRecord<kRecordBytes>(p.direct, effGetParameterProperties, i);
        EXPECT_EQ(wProperties.first, dProperties.first);
        EXPECT_EQ(wProperties.second, dProperties.second);

        // Text entry: the plug-in's own answer, and the value it took.
        EXPECT_EQ(p.wrapped.dispatch(effString2Parameter, i), p.direct.dispatch(effString2Parameter, i));
        char text[] = "0.25";
        EXPECT_EQ(p.wrapped.dispatch(effString2Parameter, i, 0, text),
                  p.direct.dispatch(effString2Parameter, i, 0, text));
        EXPECT_FLOAT_EQ(p.wrapped.getParameter(i), p.direct.getParameter(i));
        EXPECT_EQ(p.wrapped.paramDisplay(i), p.direct.paramDisplay(i));
    }

    const int numPins = std::max(p.direct.numInputs(), p.direct.numOutputs()) + 1;
    for (const int opcode : {effGetInputProperties, effGetOutputProperties})
        for (int i = 0; i < numPins; ++i)
        {
            SCOPED_TRACE("pin opcode " + std::to_string(opcode) + " index " + std::to_string(i));
            const auto wPin = askRecord<kRecordBytes>(p.wrapped, opcode, i);
            const auto dPin = askRecord<kRecordBytes>(p.direct, opcode, i);
            EXPECT_EQ(wPin.first, dPin.first);
            EXPECT_EQ(wPin.second, dPin.second);
        }

    // The name: the plug-in's as it gives it (spaces and all), cut so that the whole "Vo" fits the
    // host's 32 or 64 bytes.
    const auto name = p.direct.getString(effGetEffectName, 0, 256);
    EXPECT_EQ(p.wrapped.getString(effGetEffectName, 0, 32), cutUtf8(name, 29) + "Vo");
    EXPECT_EQ(p.wrapped.getString(effGetProductString, 0, 64), cutUtf8(name, 61) + "Vo");
    EXPECT_FALSE(p.wrapped.overflowed());
}

INSTANTIATE_TEST_SUITE_P(Plugins, ShellPassThrough,
                         ::testing::Values(Subject{"Passthrough", NELVO_SHELL_FIXTURE_PASSTHROUGH},
                                           Subject{"EffectParams", fp::fixture_effect_params},
                                           Subject{"SynthMidi", fp::fixture_synth_midi},
                                           Subject{"NamesLong", fp::fixture_names_long},
                                           Subject{"NamesUtf8", fp::fixture_names_utf8},
                                           Subject{"MVerb", installed("/usr/lib/vst/MVerb-vst.so")},
                                           Subject{"ZynReverb", installed("/usr/lib/vst/ZynReverb.so")},
                                           Subject{"IemStereoEncoder", findIemPlugin()}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fixture's passthrough variant says what the table above must find: without these answers
// the comparison would pass on a wrapper that drops them.
TEST(ShellPassThroughFixture, TheVariantGivesEveryAnswerTheWrapperMustPassOn)
{
    Pair p(NELVO_SHELL_FIXTURE_PASSTHROUGH);
    ASSERT_GE(p.direct.numParams(), 3);
    const int last = p.direct.numParams() - 1;

    EXPECT_EQ(p.wrapped.paramLabel(1), "%");
    EXPECT_EQ(p.wrapped.dispatch(effCanBeAutomated, 1), 0);
    EXPECT_EQ(p.wrapped.dispatch(effCanBeAutomated, 0), 1);
    EXPECT_EQ(p.wrapped.paramName(last), fx::paramName(last) + " ");
    EXPECT_EQ(p.wrapped.paramDisplay(last).back(), ' ');

    const auto properties = askRecord<kRecordBytes>(p.wrapped, effGetParameterProperties, 2);
    ASSERT_EQ(properties.first, 1);
    fx::ParameterProperties record;
    std::memcpy(&record, properties.second.data(), sizeof record);
    EXPECT_STREQ(record.label, "Prop 2");
    EXPECT_EQ(record.maxInteger, 20);

    const auto pin = askRecord<kRecordBytes>(p.wrapped, effGetOutputProperties, 1);
    ASSERT_EQ(pin.first, 1);
    EXPECT_STREQ(pin.second.data(), "Fixture Out 2");

    EXPECT_EQ(std::strlen(fx::kPassthroughEffectName), 31u);
    EXPECT_EQ(p.wrapped.getString(effGetEffectName, 0, 32), "Multiband Compressor LeftRighVo");
}
} // namespace shell_pass_through_test
