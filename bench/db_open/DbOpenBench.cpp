// Prints how long Nelvo::Db::Open takes for a new file, an existing file, a key that does not
// fit, and a file that only a fallback key opens (it is re-keyed on the way).

#include "NelvoDb.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

double OpenMs(const std::string& path, const char* keyText, std::vector<std::string> fallbacks, bool& opened)
{
    Nelvo::NelvoDb db(path);
    DbError error;
    const auto start = std::chrono::steady_clock::now();
    opened = db.Open(keyText, std::move(fallbacks), error);
    const auto end = std::chrono::steady_clock::now();
    if (opened)
    {
        DbError ignored;
        db.Execute("CREATE TABLE IF NOT EXISTS T(X)", ignored);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

} // namespace

int main()
{
    std::string folder = (std::filesystem::temp_directory_path() / "nelvo-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr)
        return 1;
    const int rounds = 5;
    double fresh = 0, existing = 0, wrong = 0, fallback = 0;
    bool opened = false;
    for (int i = 0; i < rounds; ++i)
    {
        const std::string path = folder + "/p" + std::to_string(i) + ".db";
        fresh += OpenMs(path, "QJX@Abcd", {}, opened);
        existing += OpenMs(path, "QJX@Abcd", {}, opened);
        wrong += OpenMs(path, "QJX@Wxyz", {}, opened);
        fallback += OpenMs(path, "QJX@Wxyz", {"QJX@Abcd"}, opened);
    }
    std::filesystem::remove_all(folder);
    std::printf("Open, new file:                      %8.1f ms\n", fresh / rounds);
    std::printf("Open, existing file, key fits:       %8.1f ms\n", existing / rounds);
    std::printf("Open, existing file, key fails:      %8.1f ms\n", wrong / rounds);
    std::printf("Open, fallback key fits (re-keyed):  %8.1f ms\n", fallback / rounds);
    return 0;
}
