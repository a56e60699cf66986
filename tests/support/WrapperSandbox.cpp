/*
 * Makes a randomly named folder tree under the system's temporary directory, points HOME and two
 * XDG variables into it while keeping their earlier values, and at the end restores them and
 * removes the tree. The helpers put files into the plug-in folder, and logText searches the home
 * folder for a wrapper's log.
 */
#include "WrapperSandbox.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace nelvo::test
{

WrapperSandbox::WrapperSandbox()
{
    std::random_device rd;
    // Two random_device draws joined make a clash with another sandbox's name unlikely;
    // create_directories reports no error if a folder is already there.
    root_ = fs::temp_directory_path() / ("nelvo-shell-" + std::to_string(rd()) + std::to_string(rd()));
    home_ = root_ / "home";
    plugins_ = root_ / "plugins";
    fs::create_directories(home_ / "Documents");
    fs::create_directories(home_ / ".config");
    fs::create_directories(plugins_);

    for (const auto& [name, value] : {std::pair<const char*, fs::path>{"HOME", home_},
                                      {"XDG_CONFIG_HOME", home_ / ".config"},
                                      {"XDG_DOCUMENTS_DIR", home_ / "Documents"}})
    {
        const char* old = std::getenv(name);
        // An unset variable is kept as nullopt, so the destructor unsets it instead of setting it
        // to an empty string.
        oldEnvironment_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }
}

WrapperSandbox::~WrapperSandbox()
{
    for (const auto& [name, old] : oldEnvironment_)
    {
        if (old)
            setenv(name.c_str(), old->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    // The error_code form: a failed removal is ignored instead of throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

std::string WrapperSandbox::wrapperPath()
{
    return NELVO_PLUGIN_PATH;
}

std::string WrapperSandbox::copyIn(const std::string& file, const std::string& name)
{
    const auto target = plugins_ / name;
    // overwrite_existing lets a test copy to the same name twice; a missing source throws
    // filesystem_error.
    fs::copy_file(file, target, fs::copy_options::overwrite_existing);
    return target.string();
}

std::string WrapperSandbox::writeIn(const std::string& name, const std::string& bytes)
{
    const auto target = plugins_ / name;
    // Truncates an existing file; the stream is flushed and closed on return, before the caller
    // uses the path.
    std::ofstream out(target, std::ios::binary);
    out.write(bytes.data(), (std::streamsize)bytes.size());
    return target.string();
}

std::string WrapperSandbox::wrap(const std::string& plugin, const std::string& stem,
                                 const std::string& suffix)
{
    // With no plugin only the wrapper lands in the folder, e.g. to see how it behaves with nothing
    // beside it.
    if (!plugin.empty())
        copyIn(plugin, stem + ".so");

    return copyIn(wrapperPath(), stem + suffix + ".so");
}

std::string WrapperSandbox::logText(const std::string& stem) const
{
    std::error_code ec;

    // With an error_code a missing home gives no entries instead of throwing; the first regular
    // file named <stem>.log found in iteration order wins, at any depth.
    for (const auto& entry : fs::recursive_directory_iterator(home_, ec))
    {
        if (entry.is_regular_file() && entry.path().filename() == stem + ".log")
        {
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            return s.str();
        }
    }

    return {};
}

} // namespace nelvo::test
