#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Nelvo
{

// The key setting of the presets file, fixed when the program is built (the NELVO_DB_KEY_*
// build options): the key identifier, the fixed values of the key derivation and the fallback
// key texts. Every build with the same setting reads the same files.
class DbKeySetting
{
public:
    // The word of the key text (the part before the at sign).
    static std::string_view KeyIdentifier();

    // The key texts that Open tries when the key text does not fit; empty by default.
    static std::vector<std::string> FallbackKeyTexts();

    // Case rules of the derivation: the case given to a lower-case letter of the word at an even
    // and at an odd position ('U' upper, 'L' lower), for the first and the second run.
    static char FirstRunEvenCase();
    static char FirstRunOddCase();
    static char SecondRunEvenCase();
    static char SecondRunOddCase();
    // In the second run this letter is replaced by this digit wherever it stands.
    static char ReplacedLetter();
    static char ReplacementDigit();
    // Stands between the tail of the key text and the second run.
    static char Separator();
};

} // namespace Nelvo
