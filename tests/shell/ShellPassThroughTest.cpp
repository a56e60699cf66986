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
#include <limits>
#include <string>
#include <vector>

#include <dlfcn.h>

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

// A host's parameter call with an index the plug-in does not have never reaches the plug-in (MVerb
// reads and writes beyond its parameters): setting does nothing, reading gives 0, and the parameter
// requests of the dispatcher answer 0 and leave the host's buffer as it was. The plug-in's own
// parameters keep their values and still answer.
TEST(ShellParameterIndex, AnIndexThePluginDoesNotHaveDoesNothing)
{
    struct Subject
    {
        const char* name;
        const char* path;
        bool records;
    };
    const Subject subjects[] = {{"fixture", NELVO_SHELL_FIXTURE_RECORDER, true},
                                {"MVerb", "/usr/lib/vst/MVerb-vst.so", false}};
    std::string missing;

    for (const auto& s : subjects)
    {
        SCOPED_TRACE(s.name);
        if (!std::filesystem::exists(s.path))
        {
            missing += std::string(" ") + s.path;
            continue;
        }
        WrapperSandbox sandbox;
        RawHost wrapped;
        ASSERT_TRUE(wrapped.load(sandbox.wrap(s.path, "Plug")));
        wrapped.start();
        const int count = wrapped.numParams();
        ASSERT_GT(count, 0);

        // The recording fixture's record of the calls it received (the wrapper loaded this copy).
        void* copy = dlopen((sandbox.plugins() / "Plug.so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        const auto record = [copy]() -> std::string
        {
            auto text = reinterpret_cast<int (*)(char*, int)>(dlsym(copy, "nelvoFixtureRecord"));
            auto clear = reinterpret_cast<void (*)()>(dlsym(copy, "nelvoFixtureRecordClear"));
            if (text == nullptr || clear == nullptr)
                return "(no record)";
            std::string out(65536, '\0');
            out.resize((size_t)std::min(text(out.data(), (int)out.size()), (int)out.size() - 1));
            clear();
            return out;
        };
        if (s.records)
        {
            ASSERT_NE(copy, nullptr);
            record();
        }

        for (int i = 0; i < count; ++i)
            wrapped.setParameter(i, 0.25f);
        std::vector<float> before;
        for (int i = 0; i < count; ++i)
            before.push_back(wrapped.getParameter(i));
        if (s.records)
            record();

        for (const int index : {-5, -1, count, count + 1, 100000, std::numeric_limits<int>::min(),
                                std::numeric_limits<int>::max()})
        {
            SCOPED_TRACE(index);
            wrapped.setParameter(index, 0.75f);
            EXPECT_EQ(wrapped.getParameter(index), 0.0f);
            for (const int opcode : {effGetParamLabel, effGetParamDisplay, effGetParamName})
            {
                std::array<char, 256> text;
                text.fill('#');
                EXPECT_EQ(wrapped.dispatch(opcode, index, 0, text.data()), 0) << opcode;
                EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c == '#'; })) << opcode;
            }
            EXPECT_EQ(wrapped.dispatch(effCanBeAutomated, index), 0);
            char value[] = "0.75";
            EXPECT_EQ(wrapped.dispatch(effString2Parameter, index, 0, value), 0);
            if (s.records)
                EXPECT_EQ(record(), "");
        }

        for (int i = 0; i < count; ++i)
            EXPECT_EQ(wrapped.getParameter(i), before[(size_t)i]) << i;
        // The plug-in's own indices still reach it.
        wrapped.setParameter(count - 1, 0.5f);
        EXPECT_NE(wrapped.getParameter(count - 1), before[(size_t)count - 1]);
        EXPECT_FALSE(wrapped.paramName(0).empty());
        if (s.records)
            EXPECT_NE(record(), "");
        if (copy != nullptr)
            dlclose(copy);
    }
    if (!missing.empty())
        GTEST_SKIP() << "not installed, not checked:" << missing;
}
} // namespace shell_pass_through_test
