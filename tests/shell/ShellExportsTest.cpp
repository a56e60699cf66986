// The plug-in exports exactly its two entry points: everything it links stays private to it.
#include "WrapperSandbox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

TEST(ShellExports, OnlyVSTPluginMainAndMain)
{
    // nm -D --defined-only lists each dynamic symbol the library defines, one per line, with the
    // name in the last field.
    const std::string command = "nm -D --defined-only '" + nelvo::test::WrapperSandbox::wrapperPath() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);

    std::set<std::string> names;
    char line[1024];
    while (fgets(line, sizeof line, pipe) != nullptr)
    {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        // The name is the text after the last space; a line without a space is kept whole, e.g.
        // "0000000000001a20 T main" gives "main".
        const auto space = s.find_last_of(' ');
        names.insert(space == std::string::npos ? s : s.substr(space + 1));
    }

    // pclose returns nm's exit status, which is nonzero when nm failed or could not read the file.
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(names, (std::set<std::string>{"VSTPluginMain", "main"}));
}
