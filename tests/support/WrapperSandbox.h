// A temporary folder for one test: a home folder of its own (so the wrapper's data and log files
// never reach the real home), and a plug-in folder where the built wrapper is copied beside a
// copy of a plug-in, named after it with the suffix "Vo".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nelvo::test
{

class WrapperSandbox
{
public:
    // Makes the folders and points HOME (and the XDG folders) at the sandbox's home; the end gives
    // each variable back the value it had (or none).
    WrapperSandbox();
    ~WrapperSandbox();

    WrapperSandbox(const WrapperSandbox&) = delete;
    WrapperSandbox& operator=(const WrapperSandbox&) = delete;

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& home() const { return home_; }
    const std::filesystem::path& plugins() const { return plugins_; }

    // Copies `plugin` as <stem>.so and the wrapper as <stem><suffix>.so into the plug-in folder
    // (real copies); returns the wrapper's path. An empty plugin path copies only the wrapper.
    std::string wrap(const std::string& plugin, const std::string& stem, const std::string& suffix = "Vo");
    // Copies any file into the plug-in folder under a name; returns its path.
    std::string copyIn(const std::string& file, const std::string& name);
    // Writes a file with the given bytes into the plug-in folder; returns its path.
    std::string writeIn(const std::string& name, const std::string& bytes);

    // The text of the log file of the wrapper with this stem, found below the home folder
    // ("" when there is none).
    std::string logText(const std::string& stem) const;

    // The built plug-in.
    static std::string wrapperPath();

private:
    std::filesystem::path root_, home_, plugins_;
    std::vector<std::pair<std::string, std::optional<std::string>>> oldEnvironment_;
};

} // namespace nelvo::test
