// Where the tests put the pictures they take for a person to look at: one folder under the build,
// never the working folder or the folder of a test program.
#pragma once

#include <string>

namespace nelvo::test
{
// <build>/test-pictures/<name>; the folder is made on the first call.
std::string picturePath(const std::string& name);
} // namespace nelvo::test
