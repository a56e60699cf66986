#pragma once

#include <juce_core/juce_core.h>

// The address of the donation page for this product. Host and account come from the build
// options NELVO_DONATION_HOST and NELVO_DONATION_ACCOUNT.
extern const juce::String gDonationUrl;

// The donation page address for a host and an account; every query value is percent-encoded.
juce::String MakeDonationUrl(const juce::String& host, const juce::String& account);
