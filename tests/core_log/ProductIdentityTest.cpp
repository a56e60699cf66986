/*
 * Tests check the product record's exact in-memory layout and the flags it takes from CBuildInfo.
 * They also check that CBuildInfo leaves the process locale untouched, and that IsProductCodeAt
 * and SafeMemoryReader answer false instead of faulting on unreadable memory, even when a seccomp
 * filter forbids process_vm_readv. Further tests cover the parsing of compiler date and time
 * texts, the plug-in info and the donation URL. The PageEdge fixture maps two pages and makes the
 * second inaccessible, so bytes can be placed right before the boundary.
 */
#include "CBuildInfo.h"
#include "ChildProcess.h"
#include "DonationUrl.h"
#include "SPluginInfo.h"
#include "SProductInfo.h"
#include "SafeMemoryReader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
TEST(ProductRecord, HoldsTheFixedSixtyFourByteLayout)
{
    const CBuildInfo build;
    const SProductInfo product(build);
    // The raw bytes are compared, so the test fixes the field order and padding as well as the
    // values, and needs the record to span at least 64 bytes.
    unsigned char bytes[64];
    std::memcpy(bytes, &product, sizeof(bytes));

    // Unlisted elements are zero-initialised, so every byte after the 'R' at index 16 must be
    // zero; index 13 is 1 only when NELVO_BITS is 32.
    unsigned char expected[64] = {'N',  'e',
                                  'l',  'v',
                                  'o',  0,
                                  0,    0,
                                  0x19, 0x0b,
                                  0xf6, 0x05, // 100010777, little-endian
                                  11,   NELVO_BITS == 32 ? 1 : 0,
                                  0,    0,
                                  'R'};
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof(bytes)));
}

TEST(ProductRecord, FlagsFollowTheBuildInformation)
{
    CBuildInfo build;
    // Bitness "32" sets is32Bit, "Debug" sets isDebug, and a release type of 7 (outside the five
    // lettered types 0 to 4) falls back to 'U'.
    build.bitness = "32";
    build.secondBuildByte = 5;
    build.configuration = "Debug";
    build.releaseType = static_cast<CBuildInfo::ReleaseType>(7);
    const SProductInfo product(build);
    EXPECT_EQ(product.is32Bit, 1);
    EXPECT_EQ(product.isOldBuild, 1);
    EXPECT_EQ(product.isDebug, 1);
    EXPECT_EQ(product.releaseLetter, 'U');

    build.configuration = "debug"; // case-sensitive
    EXPECT_EQ(SProductInfo(build).isDebug, 0);
    const char letters[] = {'I', 'A', 'B', 'D', 'R'};
    for (int type = 0; type < 5; ++type)
        EXPECT_EQ(CBuildInfo::ReleaseLetter(type), letters[type]);
}

// A plug-in lives in the host's process: reading the user's region must leave the host's locale
// as it was, whatever the environment names.
TEST(BuildInformation, LeavesTheProcessLocaleAsTheHostSetIt)
{
    // The value is copied into a string before setenv, because setenv may invalidate the pointer
    // getenv returned.
    const char* const previous = std::getenv("LC_ALL");
    const std::string saved = previous != nullptr ? previous : "";
    // The environment names a UTF-8 locale while the process locale is "C", so any
    // setlocale(LC_ALL, "") inside CBuildInfo would show up as a changed name at the query below.
    setenv("LC_ALL", "C.UTF-8", 1);
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);

    const CBuildInfo build;
    const char* const now = std::setlocale(LC_ALL, nullptr);
    EXPECT_STREQ(now, "C");
    EXPECT_EQ(build.userRegion, juce::SystemStats::getUserRegion()) << "the same region as JUCE's query";

    // The locale and LC_ALL are restored so later tests in the same process see the starting
    // state.
    std::setlocale(LC_ALL, "C");
    if (previous != nullptr)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

// A readable page followed by an inaccessible one, to put texts right at the edge.
class PageEdge : public ::testing::Test
{
protected:
    // The mapping is anonymous and zero-filled; after mprotect the first page stays readable and
    // writable, and edge() is the first byte of the PROT_NONE page.
    void SetUp() override
    {
        pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void* p = mmap(nullptr, 2 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(p, MAP_FAILED);
        base = static_cast<char*>(p);
        ASSERT_EQ(mprotect(base + pageSize, pageSize, PROT_NONE), 0);
    }
    void TearDown() override { munmap(base, 2 * pageSize); }
    char* edge() const { return base + pageSize; }

    size_t pageSize = 0;
    char* base = nullptr;
};

TEST_F(PageEdge, RecognisesACopyOnlyByTheSixBytesOfTheProductCode)
{
    // The match is on the six bytes of the code including its terminating zero, so "Nelvox" fails
    // on the sixth byte and "nelvo" on the first, while the version and bitness fields are not
    // looked at.
    const SProductInfo own(CBuildInfo{});
    EXPECT_TRUE(SProductInfo::IsProductCodeAt(&own));

    SProductInfo otherBuild; // another version of the other bitness is still a copy
    std::memcpy(otherBuild.productCode, "Nelvo", 6);
    otherBuild.versionCode = 1;
    otherBuild.is32Bit = 1;
    EXPECT_TRUE(SProductInfo::IsProductCodeAt(&otherBuild));

    EXPECT_FALSE(SProductInfo::IsProductCodeAt(nullptr));
    EXPECT_FALSE(SProductInfo::IsProductCodeAt("Nelvox"));
    EXPECT_FALSE(SProductInfo::IsProductCodeAt("nelvo"));
    EXPECT_FALSE(SProductInfo::IsProductCodeAt("Nelv"));

    // Exactly six readable bytes before the inaccessible page: read and recognised.
    std::memcpy(edge() - 6, "Nelvo", 6);
    EXPECT_TRUE(SProductInfo::IsProductCodeAt(edge() - 6));
    // The terminating zero would lie on the inaccessible page: not a copy, and no crash.
    std::memcpy(edge() - 5, "Nelvo", 5);
    // Only five bytes lie before the edge, so the sixth byte read falls on the inaccessible page
    // and the reader must report failure rather than fault.
    EXPECT_FALSE(SProductInfo::IsProductCodeAt(edge() - 5));
}

TEST_F(PageEdge, UnreadableAddressesAreNotACopyAndDoNotCrash)
{
    // 0x10 lies in the lowest page, and the last address leaves only four bytes before the address
    // space wraps, so a six-byte read there would overflow the pointer.
    EXPECT_FALSE(SProductInfo::IsProductCodeAt(edge()));
    EXPECT_FALSE(SProductInfo::IsProductCodeAt(reinterpret_cast<const void*>(0x10)));
    EXPECT_FALSE(SProductInfo::IsProductCodeAt(reinterpret_cast<const void*>(~std::uintptr_t{0} - 3)));

    // Mapping and then unmapping a page yields an address that is known to be unmapped when it is
    // tested.
    void* unmapped = mmap(nullptr, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(unmapped, MAP_FAILED);
    munmap(unmapped, pageSize);
    EXPECT_FALSE(SProductInfo::IsProductCodeAt(unmapped));

    char out[4] = {};
    // Of the four bytes at edge() - 2, the last two are on the inaccessible page, so the read
    // fails as a whole.
    EXPECT_FALSE(SafeMemoryReader::Read(edge() - 2, out, sizeof(out)));
    std::memcpy(edge() - 4, "abcd", 4);
    EXPECT_TRUE(SafeMemoryReader::Read(edge() - 4, out, sizeof(out)));
    EXPECT_EQ(0, std::memcmp(out, "abcd", 4));
}

// Sandboxed hosts may forbid the kernel's memory copy call; the reader then takes another way.
TEST_F(PageEdge, ReadsSafelyWhereTheMemoryCopyCallIsForbidden)
{
    std::memcpy(edge() - 6, "Nelvo", 6);
    // The check runs in a child process because an installed seccomp filter cannot be removed and
    // would stay on the test process.
    nelvo::test::ChildProcess child(
        [&]
        {
            // The filter loads the syscall number; for process_vm_readv the jump falls through to
            // the EPERM return, and for any other call it skips one statement to ALLOW.
            sock_filter filter[] = {
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_process_vm_readv, 0, 1),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | 1 /* EPERM */),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            };
            sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
            // Without PR_SET_NO_NEW_PRIVS an unprivileged process may not install a filter; exit
            // code 2 marks that set-up failure.
            if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0
                || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
                return 2;
            // These are the same boundary cases as above, now answered without the kernel copy
            // call.
            const bool ok = SProductInfo::IsProductCodeAt(edge() - 6)
                            && !SProductInfo::IsProductCodeAt(edge() - 5)
                            && !SProductInfo::IsProductCodeAt(edge()) && !SProductInfo::IsProductCodeAt("Nelvox");
            return ok ? 0 : 1;
        });
    EXPECT_EQ(child.waitForEnd(), "exit 0") << "exit 1: a wrong answer; a signal: the reader crashed";
}

TEST(BuildInfo, DescribesThisBuild)
{
    const CBuildInfo build;
    const juce::String bits(NELVO_BITS);
    EXPECT_EQ(build.bitness, bits);
    EXPECT_EQ(build.versionTexts.fullVersionName, "Nelvotrix-QZ-" + bits + "-R-Release-11-1.0.1.777");
    EXPECT_EQ(build.versionTexts.version, "1.0.1.777");
    EXPECT_EQ(build.releaseType, CBuildInfo::Release);
    EXPECT_EQ(build.configuration, "Release");
    // The computer name is expected to stay within 127 characters.
    EXPECT_LE(build.computerName.length(), 127);
    EXPECT_EQ(build.buildTime, gBuildTime);
    // The compiler's texts have only whole seconds, so the parsed time carries no milliseconds.
    EXPECT_EQ(gBuildTime.getMilliseconds(), 0);
    EXPECT_GE(gBuildTime.getYear(), 2023);
}

// The date and time follow the __DATE__ and __TIME__ forms, "Mmm dd yyyy" and "hh:mm:ss".
struct BuildTimeCase
{
    const char* date;
    const char* time;
    int year, month, day, hours, minutes, seconds; // month from 0
};

class BuildTime : public ::testing::TestWithParam<BuildTimeCase>
{
};

TEST_P(BuildTime, ReadsTheCompilersTextsAsLocalTime)
{
    const auto& c = GetParam();
    const auto t = MakeBuildTime(c.date, c.time);
    EXPECT_EQ(t.getYear(), c.year);
    EXPECT_EQ(t.getMonth(), c.month);
    EXPECT_EQ(t.getDayOfMonth(), c.day);
    EXPECT_EQ(t.getHours(), c.hours);
    EXPECT_EQ(t.getMinutes(), c.minutes);
    EXPECT_EQ(t.getSeconds(), c.seconds);
    EXPECT_EQ(t.getMilliseconds(), 0);
}

// The cases cover a space-padded day, a month name in any letter case ("fEB" gives 1), an unknown
// name that falls back to month 0, tab and newline separators, and an empty time read as midnight.
INSTANTIATE_TEST_SUITE_P(Cases, BuildTime,
                         ::testing::Values(BuildTimeCase{"Jul  3 2023", "14:03:07", 2023, 6, 3, 14, 3, 7},
                                           BuildTimeCase{"Dec 31 1999", "23:59:59", 1999, 11, 31, 23, 59, 59},
                                           BuildTimeCase{"fEB 29 2024", "00:00:01", 2024, 1, 29, 0, 0, 1},
                                           BuildTimeCase{"Foo 12 2021", "01:02:03", 2021, 0, 12, 1, 2, 3},
                                           BuildTimeCase{"Mar\t5\n2022", "", 2022, 2, 5, 0, 0, 0}));

TEST(PluginInfo, NamesTheProductAndItsMaker)
{
    const auto& info = GetPluginInfo();
    // Equal addresses show that GetPluginInfo returns one shared object rather than a new one on
    // each call.
    EXPECT_EQ(&info, &GetPluginInfo());
    EXPECT_EQ(info.productName, "Nelvotrix");
    EXPECT_EQ(info.makerName, "Vorlenk");
    EXPECT_TRUE(info.companyName.isNotEmpty());
    EXPECT_TRUE(info.contactAddress.contains("@"));
}

TEST(DonationUrl, ComesFromTheBuildOptionsWithEncodedQueryValues)
{
    EXPECT_EQ(gDonationUrl, MakeDonationUrl(NELVO_DONATION_HOST, NELVO_DONATION_ACCOUNT));
    const auto company = GetPluginInfo().companyName.replace(" ", "%20");
    // The account's '+', '@', '&' and '=' become %2B, %40, %26 and %3D, and spaces in the item
    // name become %20, as the company name is prepared here.
    EXPECT_EQ(MakeDonationUrl("pay.example.net", "me+you@example.net&x=1"),
              "https://pay.example.net/cgi-bin/webscr?cmd=_donations&business=me%2Byou%40example.net%26x%3D1"
              "&currency_code=EUR&item_name=Please%20support%20Nelvotrix%20project%20from%20"
                  + company + ".");
}
} // namespace
