/*
 * Declares the licence notices the Legal page shows, and the address printed above SQLCipher's.
 */
#pragma once

namespace Nelvo::LegalText
{
constexpr const char* kSQLCipherLicenceAddress = "https://www.zetetic.net/sqlcipher/license/";
extern const char* const kSQLCipherLicence;
extern const char* const kJuceLicence;
extern const char* const kOpenSSLLicence;
} // namespace Nelvo::LegalText
