#include "CBuildInfo.h"

#include "SPluginInfo.h"

#include <langinfo.h>
#include <locale.h>

#ifndef NELVO_BITS
#error "NELVO_BITS must come from the build (nelvo_build_info)"
#endif

namespace
{
constexpr std::int32_t versionCode = 100010777;
constexpr std::uint8_t buildByte = 11;
constexpr std::uint8_t secondBuildByte = 6;
constexpr const char* versionText = "1.0.1.777";
constexpr const char* configurationText = "Release";
constexpr int maxComputerNameLength = 127;

juce::String bitnessText()
{
    return juce::String(NELVO_BITS);
}

// The territory of the user's locale (the environment's), as JUCE's region query gives it, but
// read through a locale object of our own: JUCE's query switches the whole process to the
// environment's locale and leaves it there, and a host that formats or parses numbers in the
// "C" locale would then write "0,5" into its project files.
juce::String userRegionText()
{
    // Only the identification category is loaded: the territory is all that is read.
    const locale_t environment = newlocale(LC_IDENTIFICATION_MASK, "", static_cast<locale_t>(0));
    if (environment == static_cast<locale_t>(0))
        return {};
    const juce::String region = juce::String::fromUTF8(nl_langinfo_l(_NL_IDENTIFICATION_TERRITORY, environment));
    freelocale(environment);
    return region;
}
} // namespace

const juce::Time gBuildTime = MakeBuildTime(__DATE__, __TIME__);

juce::Time MakeBuildTime(const char* dateText, const char* timeText)
{
    juce::StringArray items;
    items.addTokens(juce::String(dateText), " \n\r\t", "\"");
    items.addTokens(juce::String(timeText), ":", "");
    items.removeEmptyStrings();

    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int month = 0;
    for (int m = 0; m < 12; ++m)
        if (items[0].equalsIgnoreCase(months[m]))
        {
            month = m;
            break;
        }

    const auto number = [&items](int index) { return items[index].getIntValue(); };
    return juce::Time(number(2), month, number(1), number(3), number(4), number(5), 0, true);
}

char CBuildInfo::ReleaseLetter(int releaseType)
{
    switch (releaseType)
    {
        case Internal: return 'I';
        case Alpha: return 'A';
        case Beta: return 'B';
        case Demo: return 'D';
        case Release: return 'R';
        default: return 'U';
    }
}

CBuildInfo::CBuildInfo()
    : releaseType(Release),
      buildTime(gBuildTime),
      bitness(bitnessText()),
      configuration(configurationText),
      computerName(juce::SystemStats::getComputerName().substring(0, maxComputerNameLength)),
      userName(juce::SystemStats::getLogonName()),
      userRegion(userRegionText()),
      versionCode(::versionCode),
      buildByte(::buildByte),
      secondBuildByte(::secondBuildByte)
{
    const auto& plugin = GetPluginInfo();
    versionTexts.fullVersionName = plugin.productName + "-QZ-" + bitness + "-"
                                   + juce::String::charToString(ReleaseLetter(releaseType)) + "-"
                                   + configuration + "-" + juce::String(buildByte) + "-" + versionText;
    versionTexts.rights = "Copyright (c) " + plugin.companyName + ". All rights reserved.";
    versionTexts.version = versionText;
}
