// The deliverable .so exports exactly VSTPluginMain and main (PLATFORM.md section 3).
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace
{
// Runs a shell command and returns its standard output in full, reading in 4096-byte pieces until
// EOF. status receives pclose's wait status, or -1 when popen itself fails, in which case the
// output is empty.
std::string run(const std::string& command, int* status)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr)
    {
        *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    *status = pclose(p);
    return out;
}

// Returns the set of names from nm's dynamic symbol list, keeping raw for failure messages; the
// 2>&1 in the command puts nm's own errors into raw as well.
std::set<std::string> definedDynamicSymbols(const std::string& path, std::string* raw)
{
    int status = 0;
    *raw = run("nm -D --defined-only '" + path + "' 2>&1", &status);
    // EXPECT rather than ASSERT: a failing nm still leads to parsing, and the comparison in the
    // caller then fails with the raw text attached.
    EXPECT_EQ(status, 0) << *raw;
    std::set<std::string> names;
    std::istringstream lines(*raw);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string address, type, name;
        words >> address >> type >> name;
        // A one-word or blank line leaves name empty even after the shift below, and such lines
        // are skipped.
        if (name.empty())
        {
            name = type; // undefined-address forms: "<type> <name>"
            type = address;
        }
        if (name.empty())
            continue;
        names.insert(name);
    }
    return names;
}
} // namespace

TEST(PluginExports, ExactlyVstPluginMainAndMain)
{
    // NELVO_PLUGIN_PATH is a compile-time macro naming the built plug-in.
    const std::string path = NELVO_PLUGIN_PATH;
    std::string raw;
    const auto names = definedDynamicSymbols(path, &raw);
    // The set comparison fails on any extra export as well as on a missing one.
    const std::set<std::string> expected{"VSTPluginMain", "main"};
    EXPECT_EQ(names, expected) << "nm -D --defined-only " << path << ":\n" << raw;
}

TEST(PluginExports, NoUndefinedJuceOrSqliteSymbolsLeakIn)
{
    // Everything static stays inside: no sqlite3_ / juce:: symbol is defined or expected from
    // the host process.
    int status = 0;
    // Without --defined-only the listing also includes undefined imports, so this catches symbols
    // the plug-in expects the host to provide.
    const std::string raw = run("nm -D '" + std::string(NELVO_PLUGIN_PATH) + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << raw;
    EXPECT_EQ(raw.find("sqlite3_"), std::string::npos) << raw;
    // _ZN4juce is the Itanium-mangled prefix of names in the juce namespace.
    EXPECT_EQ(raw.find("_ZN4juce"), std::string::npos) << raw;
}
