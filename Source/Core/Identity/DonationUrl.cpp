/*
 * Builds the donation page address once, when the library loads, from the host and account given
 * by the build and from the product's names. The account and the item text are percent-encoded, so
 * spaces, '@' or non-ASCII letters cannot break the query.
 */
#include "DonationUrl.h"

#include "SPluginInfo.h"

#ifndef NELVO_DONATION_HOST
#error "NELVO_DONATION_HOST must come from the build (nelvo_build_info)"
#endif
#ifndef NELVO_DONATION_ACCOUNT
#error "NELVO_DONATION_ACCOUNT must come from the build (nelvo_build_info)"
#endif

namespace
{
// Keeps the unreserved characters of a URI and writes every other UTF-8 byte as %XX.
juce::String percentEncode(const juce::String& value)
{
    static const char hex[] = "0123456789ABCDEF";
    juce::String result;
    for (auto* p = value.toRawUTF8(); *p != 0; ++p)
    {
        const auto c = static_cast<unsigned char>(*p);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~')
        {
            result << static_cast<char>(c);
        }
        else
        {
            // Each byte is encoded on its own: a space (0x20) becomes "%20", and the two-byte
            // UTF-8 letter "é" (0xC3 0xA9) becomes "%C3%A9".
            result << '%' << hex[c >> 4] << hex[c & 15];
        }
    }
    return result;
}
} // namespace

juce::String MakeDonationUrl(const juce::String& host, const juce::String& account)
{
    const auto& plugin = GetPluginInfo();
    const auto item = "Please support " + plugin.productName + " project from " + plugin.companyName + ".";
    return "https://" + host + "/cgi-bin/webscr?cmd=_donations&business=" + percentEncode(account)
           + "&currency_code=EUR&item_name=" + percentEncode(item);
}

// GetPluginInfo builds its record on first use, so this initialisation does not depend on the
// order in which files are initialised.
const juce::String gDonationUrl = MakeDonationUrl(NELVO_DONATION_HOST, NELVO_DONATION_ACCOUNT);
