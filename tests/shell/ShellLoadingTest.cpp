// Loading failures: each gives its exact message in the log and a working shell with the
// product's own identity and defaults.
#include "RawHost.h"
#include "WrapperSandbox.h"

#include <FixturePaths.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using nelvo::test::RawHost;
using nelvo::test::WrapperSandbox;
namespace fp = nelvo::fixture_paths;

namespace
{
struct FailureCase
{
    const char* name;
    // Sets up the plug-in folder; returns the wrapper's path.
    std::function<std::string(WrapperSandbox&)> arrange;
    // The logged message ("\r\n" logged as spaces); {folder} stands for the plug-in folder.
    std::string message;
};

// Lets GoogleTest print a case by its name alone in failure output, instead of dumping the
// struct's bytes, which include a std::function.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

// Replaces each "{folder}" with the folder, searching again from the start after each replacement.
// For example, "in '{folder}'" with folder "/tmp/s/plugins" becomes "in '/tmp/s/plugins'".
std::string withFolder(std::string text, const std::string& folder)
{
    const std::string key = "{folder}";
    for (auto pos = text.find(key); pos != std::string::npos; pos = text.find(key))
        text.replace(pos, key.size(), folder);
    return text;
}

// Builds 64 bytes that start like an ELF header (magic, class, data encoding, version) and are
// zero after that. The wrapper can then read the bitness from a file that is not a loadable
// library.
std::string elfHeader(unsigned char elfClass)
{
    std::string bytes(64, '\0');
    bytes[0] = 0x7f;
    bytes[1] = 'E';
    bytes[2] = 'L';
    bytes[3] = 'F';
    // Byte 4 is the ELF class. WrongBitness passes 1, the ELF value for 32-bit objects.
    bytes[4] = (char)elfClass;
    bytes[5] = 1;
    bytes[6] = 1;
    return bytes;
}

// Empty on purpose; it exists only to bind FailureCase as the parameter type of TEST_P.
class ShellLoadingFailure : public ::testing::TestWithParam<FailureCase>
{
};
} // namespace

TEST_P(ShellLoadingFailure, LogsItsMessageAndAnswersWithDefaults)
{
    const auto& c = GetParam();
    WrapperSandbox sandbox;
    RawHost host;
    std::string error;
    // Each case prepares its own sandbox and returns the path of the wrapper it built.
    const auto wrapper = c.arrange(sandbox);
    // A failed wrap must still load. The shell answers the host itself, so only the log shows the
    // failure.
    ASSERT_TRUE(host.load(wrapper, &error)) << error;

    const auto expected = withFolder(c.message, sandbox.plugins().string());
    // The log is named after the wrapper's file stem, whatever suffix the case gave it (for
    // example "PlugVo" or "PlugWrapped").
    const auto log = sandbox.logText(std::filesystem::path(wrapper).stem().string());
    // Log entries are tab-separated, so matching "\tError\t" ties the message to an entry's error
    // field and not to text elsewhere.
    EXPECT_NE(log.find("\tError\t" + expected), std::string::npos) << "log:\n"
                                                                   << log << "\nexpected:\n"
                                                                   << expected;

    AEffect* e = host.effect();
    // With nothing wrapped, the shell reports its own unique ID, no parameters and no programs.
    EXPECT_EQ(e->uniqueID, CCONST('N', 'l', 'V', 'k'));
    EXPECT_EQ(e->numParams, 0);
    EXPECT_EQ(e->numPrograms, 0);
    EXPECT_EQ(host.getString(effGetEffectName, 0, 32), "Nelvotrix");
    // In VST 2, -1 from canDo means "cannot", so a failed shell refuses MIDI events.
    EXPECT_EQ(host.canDo("receiveVstEvents"), -1);

    host.start();
    // The output is not checked. Processing only has to run without failing when no plug-in is
    // behind the shell.
    host.processReplacing({}, 32);
}

// The generator names each instance after its case, for example ".../NotAVst".
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellLoadingFailure,
    ::testing::Values(
        FailureCase{"NotAVst",
                    [](WrapperSandbox& s)
                    {
                        // A text file under a .so name, so the loader rejects it.
                        s.writeIn("Broken.so", "this is no shared library");
                        return s.wrap("", "Broken");
                    },
                    "The wrapped file 'Broken.so' in '{folder}' doesn't seem to be a valid VST! "
                    "Creating the plugin instance failed with the following error: Unable to load VST-2 "
                    "plug-in file"},
        FailureCase{"CopyOfThisProduct",
                    [](WrapperSandbox& s)
                    {
                        // Wraps a copy of the wrapper library itself, which must be recognised and
                        // refused.
                        s.copyIn(WrapperSandbox::wrapperPath(), "Inner.so");
                        return s.wrap("", "Inner");
                    },
                    "The wrapped VST 'Inner.so' in '{folder}' is a Nelvotrix VST. It is not allowed to wrap "
                    "a Nelvotrix VST."},
        FailureCase{"ProductRecordOfThisProduct",
                    [](WrapperSandbox& s) { return s.wrap(fp::fixture_user_nelvo, "Plug"); },
                    "The wrapped VST 'Plug.so' in '{folder}' is a Nelvotrix VST. It is not allowed to wrap a "
                    "Nelvotrix VST."},
        FailureCase{"ProductRecordOfAnotherBuild",
                    [](WrapperSandbox& s) { return s.wrap(fp::fixture_user_nelvo_other_build, "Plug"); },
                    "The wrapped VST 'Plug.so' in '{folder}' is a Nelvotrix VST. It is not allowed to wrap a "
                    "Nelvotrix VST."},
        FailureCase{"WrongBitness",
                    [](WrapperSandbox& s)
                    {
                        s.writeIn("Old.so", elfHeader(1));
                        return s.wrap("", "Old");
                    },
                    "The wrapped VST 'Old.so' in '{folder}' is a 32 bit VST. "
                    "You need to wrap a 32 bit VST with the 32 bit version of Nelvotrix!"},
        FailureCase{"NamingError",
                    [](WrapperSandbox& s) { return s.wrap(fp::fixture_effect_params, "Plug", "Wrapped"); },
                    "Renaming not done according to conventions. "
                    "64 bit version wrapping a 64 bit plugin must end with 'Vo' or 'Vo64'!"}),
    [](const auto& info) { return std::string(info.param.name); });

// A plug-in whose user pointer is not the product's own must still be wrapped, with no error
// logged.
TEST(ShellLoading, AForeignUserPointerIsNoReasonToRefuse)
{
    WrapperSandbox sandbox;
    RawHost host;
    std::string error;
    ASSERT_TRUE(host.load(sandbox.wrap(fp::fixture_user_other, "Plug"), &error)) << error;
    // The wrapped plug-in's own ID reaches the host, not the shell's default.
    EXPECT_EQ(host.effect()->uniqueID, 0x4E667857);
    const auto log = sandbox.logText("PlugVo");
    EXPECT_NE(log.find("The wrapped VST plugin file is '"), std::string::npos) << log;
    EXPECT_EQ(log.find("\tError\t"), std::string::npos) << log;
}

TEST(ShellLoading, HostWithoutVersionGetsNoPlugin)
{
    WrapperSandbox sandbox;
    RawHost::Options options;
    // A host that answers audioMasterVersion with 0; loading is then expected to yield no effect
    // at all.
    options.version = 0;
    RawHost host(options);
    std::string error;
    EXPECT_FALSE(host.load(sandbox.wrap(fp::fixture_effect_params, "Plug"), &error));
}

TEST(ShellLoading, ALaterInstanceFindsTheSameStartUpErrorAndLogsItAsItsOwn)
{
    WrapperSandbox sandbox;
    // The third argument gives a name that breaks the Vo/Vo64 rule, so every instance hits the
    // same start-up error.
    const auto wrapper = sandbox.wrap(fp::fixture_effect_params, "Plug", "Wrapped");
    RawHost first, second;
    std::string error;
    ASSERT_TRUE(first.load(wrapper, &error)) << error;
    ASSERT_TRUE(second.load(wrapper, &error)) << error;
    EXPECT_EQ(second.effect()->uniqueID, CCONST('N', 'l', 'V', 'k'));

    const auto log = sandbox.logText("PlugWrapped");
    // The number before "Error" tells the instances apart. Each of the two must log the error
    // under its own number.
    EXPECT_NE(log.find("\t1\tError\tRenaming not done according to conventions."), std::string::npos) << log;
    EXPECT_NE(log.find("\t2\tError\tRenaming not done according to conventions."), std::string::npos) << log;
}
