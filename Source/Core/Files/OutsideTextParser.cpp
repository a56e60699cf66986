#include "OutsideTextParser.h"

#include "ZlibInflater.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// What a text holds that bounds JUCE's parsers: the characters at which a level may start, and
// those at which a step may start that scans the rest of the text again.
struct TextCounts
{
    std::size_t length = 0;
    std::size_t levels = 0;
    std::size_t costly = 0;
    int longestDigitRun = 0;
    // The last character other than white space is a '-'.
    bool endsAfterMinus = false;
};

// Counted over the characters exactly as JUCE's parsers read them (the same character pointer
// over the same bytes, up to the first zero).
TextCounts Count(juce::CharPointer_UTF8 p, const char* levelStarts, const char* costlyStarts)
{
    TextCounts counts;
    int digits = 0;
    // JUCE's JSON parser takes the first character after a '-' (and white space) as a digit,
    // whatever it is: one that is no digit counts as seven (its code is below 10^7).
    bool afterMinus = false;
    for (; !p.isEmpty(); ++p)
    {
        const juce::juce_wchar c = *p;
        ++counts.length;
        const bool ascii = c > 0 && c < 128;
        if (ascii && std::strchr(levelStarts, static_cast<int>(c)) != nullptr)
            ++counts.levels;
        if (ascii && std::strchr(costlyStarts, static_cast<int>(c)) != nullptr)
            ++counts.costly;
        const bool digit = c >= '0' && c <= '9';
        if (afterMinus && !digit && !juce::CharacterFunctions::isWhitespace(c))
            digits = 7;
        else
            digits = digit ? digits + 1 : 0;
        if (!afterMinus || !juce::CharacterFunctions::isWhitespace(c))
            afterMinus = c == '-';
        counts.longestDigitRun = std::max(counts.longestDigitRun, digits);
    }
    counts.endsAfterMinus = afterMinus;
    return counts;
}

bool WithinWork(const TextCounts& counts)
{
    return (static_cast<std::uint64_t>(counts.levels) + counts.costly + 1) * (counts.length + 1)
           <= OutsideTextParser::maxWork;
}

// JUCE's character pointer steps over as many bytes as a leading byte announces, also over the
// zero that ends the text: only valid UTF-8 may be read through it (by JUCE's parsers too).
// JUCE's own check lets overlong forms through, among them those of zero, which JUCE's strings
// then count as an end and copy past it: every sequence must be the shortest form of a character.
bool IsValidUtf8(const char* text)
{
    if (!juce::CharPointer_UTF8::isValidString(text, std::numeric_limits<int>::max()))
        return false;
    for (auto s = reinterpret_cast<const unsigned char*>(text); *s != 0;)
    {
        const unsigned lead = *s;
        if (lead < 0x80)
        {
            ++s;
            continue;
        }
        const int more = lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2 : lead >= 0xF0 && lead <= 0xF4 ? 3 : 0;
        if (more == 0)
            return false;
        unsigned value = lead & (0x3Fu >> more);
        for (int i = 1; i <= more; ++i)
        {
            if ((s[i] & 0xC0) != 0x80) // also the ending zero
                return false;
            value = (value << 6) | (s[i] & 0x3Fu);
        }
        if ((more == 2 && value < 0x800) || (more == 3 && (value < 0x10000 || value > 0x10FFFF))
            || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        s += more + 1;
    }
    return true;
}

// JUCE's parser never ends on a processing instruction inside an element that text follows: it
// skips the instruction (and white space and comments around it) as white space, finds text, then
// rolls back to the instruction to read the text from there and stops at its '<', again and
// again. Such a text never reaches it; instructions before the document's first element, and
// inside elements before a tag, are read as ever.
bool HoldsInstructionBeforeText(juce::CharPointer_UTF8 p)
{
    for (; !p.isEmpty(); ++p)
        if (*p == '<' && p[1] != '?' && p[1] != '!')
            break;
    const auto startsWith = [](juce::CharPointer_UTF8 at, const char* text)
    { return juce::CharacterFunctions::compareUpTo(at, juce::CharPointer_ASCII(text), (int)std::strlen(text)) == 0; };
    for (int at; (at = p.indexOf(juce::CharPointer_ASCII("<?"))) >= 0;)
    {
        p += at;
        // What JUCE's white-space skipping passes over from here.
        for (;;)
        {
            p.incrementToEndOfWhitespace();
            const char* close = startsWith(p, "<!--") ? "-->" : startsWith(p, "<?") ? "?>" : nullptr;
            if (close == nullptr)
                break;
            p += 2;
            const int end = p.indexOf(juce::CharPointer_ASCII(close));
            if (end < 0)
                return false;
            p += end + (int)std::strlen(close);
        }
        if (!p.isEmpty() && *p != '<')
            return true;
    }
    return false;
}

// JUCE's parser reads a hexadecimal character reference ("&#x41;") up to the character after its
// digits and then steps over that character even when it is the zero that ends the text, and
// reads on past the end. A text ending in such an unfinished reference never reaches it.
bool EndsInAnOpenHexReference(juce::CharPointer_UTF8 p)
{
    juce::CharPointer_UTF8 afterLast(nullptr);
    for (int at; (at = p.indexOf(juce::CharPointer_ASCII("&#"))) >= 0;)
    {
        p += at + 2;
        if (*p == 'x' || *p == 'X')
            afterLast = p + 1;
    }
    if (afterLast.getAddress() == nullptr)
        return false;
    while (juce::CharacterFunctions::getHexDigitValue(*afterLast) >= 0)
        ++afterLast;
    return afterLast.isEmpty();
}

// JUCE writes an element that follows text inside another on one line with a null line break,
// which ends the program: a value holding such an element is not read (JUCE's own properties file
// would end the host on it).
bool WritesOnOneLine(const juce::XmlElement& element)
{
    bool afterText = false;
    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (child->isTextElement())
            afterText = true;
        else if (afterText || !WritesOnOneLine(*child))
            return false;
    }
    return true;
}

// The checks for a text that goes to JUCE's XML parser, read through p; empty when it may go.
juce::String XmlRefusal(juce::CharPointer_UTF8 p, TextCounts& counts)
{
    if (!IsValidUtf8(p.getAddress()))
        return "The text is no valid UTF-8.";
    if (p.indexOf(juce::CharPointer_ASCII("<!DOCTYPE")) >= 0)
        return "The text holds a document type declaration.";
    if (HoldsInstructionBeforeText(p))
        return "The text holds a processing instruction that text follows inside an element.";
    if (EndsInAnOpenHexReference(p))
        return "The text ends in an unfinished character reference.";
    counts = Count(p, "<", "&=");
    if (!WithinWork(counts))
        return "The text is too large for its number of tags, entities and attributes.";
    return {};
}

// A text is given to the parsing thread as the exact bytes JUCE reads, ending in a zero.
juce::MemoryBlock ZeroEnded(const void* data, std::size_t size)
{
    juce::MemoryBlock copy(size + 1, true);
    copy.copyFrom(data, 0, size);
    return copy;
}

void* RunJob(void* job)
{
    (*static_cast<const std::function<void()>*>(job))();
    return nullptr;
}
} // namespace

bool OutsideTextParser::RunWithStack(std::size_t stackBytes, const std::function<void()>& work)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_t thread{};
    const bool started = pthread_attr_setstacksize(&attributes, stackBytes) == 0
                         && pthread_create(&thread, &attributes, RunJob, const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
        pthread_join(thread, nullptr);
    return started;
}

std::size_t OutsideTextParser::StackFor(std::size_t depthBound)
{
    return baseStackBytes + stackBytesPerLevel * depthBound;
}

int OutsideTextParser::Depth(const juce::XmlElement& root)
{
    int deepest = 0;
    std::vector<std::pair<const juce::XmlElement*, int>> pending{{&root, 1}};
    while (!pending.empty())
    {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (const auto* child = element->getFirstChildElement(); child != nullptr; child = child->getNextElement())
            pending.emplace_back(child, depth + 1);
    }
    return deepest;
}

int OutsideTextParser::Depth(const juce::var& root)
{
    int deepest = 0;
    std::vector<std::pair<const juce::var*, int>> pending{{&root, 1}};
    while (!pending.empty())
    {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        if (const auto* elements = value->getArray())
            for (const auto& element : *elements)
                pending.emplace_back(&element, depth + 1);
        else if (auto* object = value->getDynamicObject())
            for (const auto& property : object->getProperties())
                pending.emplace_back(&property.value, depth + 1);
    }
    return deepest;
}

std::unique_ptr<juce::XmlElement> OutsideTextParser::ParseXml(const juce::String& text, juce::String& error,
                                                              bool* ran)
{
    if (ran != nullptr)
        *ran = true;
    TextCounts counts;
    error = XmlRefusal(text.getCharPointer(), counts);
    if (error.isNotEmpty())
        return nullptr;

    std::unique_ptr<juce::XmlElement> root;
    const bool started =
        RunWithStack(StackFor(counts.levels),
                     [&]
                     {
                         juce::XmlDocument document(text);
                         root = document.getDocumentElement();
                         if (root == nullptr)
                             error = document.getLastParseError();
                         else if (Depth(*root) > maxDepth)
                         {
                             root.reset();
                             error = "The text nests deeper than " + juce::String(maxDepth) + " levels.";
                         }
                     });
    if (!started)
    {
        error = "No thread could be started to parse the text.";
        if (ran != nullptr)
            *ran = false;
    }
    return root;
}

bool OutsideTextParser::ExponentsFit(const juce::String& text)
{
    bool afterNumber = false;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const juce::juce_wchar c = *p;
        if (afterNumber && (c == 'e' || c == 'E'))
        {
            auto digit = p + 1;
            if (*digit == '+' || *digit == '-')
                ++digit;
            while (*digit == '0')
                ++digit;
            for (int count = 0; digit.isDigit(); ++digit)
                if (++count > maxExponentDigits)
                    return false;
        }
        afterNumber = (c >= '0' && c <= '9') || c == '.';
    }
    return true;
}

bool OutsideTextParser::ParseJson(const juce::String& text, juce::var& result)
{
    result = juce::var();
    if (!IsValidUtf8(text.toRawUTF8()) || !ExponentsFit(text))
        return false;
    const TextCounts counts = Count(text.getCharPointer(), "[{", ":");
    // After a '-' JUCE's parser takes the next character as a digit also when it is the zero that
    // ends the text, and reads on past it.
    if (!WithinWork(counts) || counts.longestDigitRun > 18 || counts.endsAfterMinus)
        return false;

    bool parsed = false;
    const bool ran = RunWithStack(StackFor(counts.levels),
                                  [&]
                                  {
                                      juce::var value;
                                      if (juce::JSON::parse(text, value).wasOk() && Depth(value) <= maxDepth)
                                      {
                                          result = std::move(value);
                                          parsed = true;
                                      }
                                  });
    return ran && parsed;
}

OutsideTextParser::PropertiesRead OutsideTextParser::ReadProperties(const juce::MemoryBlock& bytes,
                                                                    juce::StringPairArray& values)
{
    const auto* data = static_cast<const char*>(bytes.getData());
    const std::size_t size = bytes.getSize();
    auto fewValues = [](const char* texts, std::size_t count)
    {
        // Each text ends in a zero byte (JUCE reads its texts up to one). Each key is compared
        // with every key before it, as far as they agree: at most the count of texts times the
        // length of all of them.
        std::size_t zeros = 0;
        for (std::size_t i = 0; i < count; ++i)
            zeros += texts[i] == 0 ? 1 : 0;
        return zeros <= 2 * static_cast<std::size_t>(maxPropertyValues) + 4
               && (static_cast<std::uint64_t>(zeros) + 1) * (count + 1) <= maxWork;
    };
    // The binary forms: a count, then exactly that many pairs of texts, each ending in a zero
    // byte, and nothing after them (as JUCE writes them). Anything else is damaged: a file cut
    // short would else give the values before the cut, as if they were all.
    auto readBinary = [&](const char* from, std::size_t count)
    {
        if (count < 4 || !fewValues(from, count))
            return PropertiesRead::Refused;
        juce::MemoryInputStream in(from, count, false);
        const int pairs = in.readInt();
        const std::size_t zeros = static_cast<std::size_t>(std::count(from + 4, from + count, 0));
        if (pairs < 0 || zeros != 2 * static_cast<std::size_t>(pairs) || (count > 4 && from[count - 1] != 0))
            return PropertiesRead::Refused;
        for (int left = pairs; left > 0; --left)
        {
            const auto key = in.readString();
            const auto value = in.readString();
            if (key.isNotEmpty())
                values.set(key, value);
        }
        return PropertiesRead::Read;
    };

    if (size >= 4 && std::memcmp(data, "PROP", 4) == 0)
        return readBinary(data + 4, size - 4);
    if (size >= 4 && std::memcmp(data, "CPRP", 4) == 0)
    {
        // One whole zlib stream, nothing after it.
        juce::MemoryBlock unpacked;
        if (!ZlibInflater::InflateWhole(data + 4, size - 4, maxUnpackedProperties, unpacked))
            return PropertiesRead::Refused;
        return readBinary(static_cast<const char*>(unpacked.getData()), unpacked.getSize());
    }

    // The text form: JUCE's XML parser reads a text with a UTF-16 mark as the text it makes of it,
    // any other from its bytes (after a UTF-8 mark).
    juce::MemoryBlock text;
    if (size > 2
        && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian(data)
            || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian(data)))
    {
        const auto withZero = ZeroEnded(data, size);
        const auto decoded =
            juce::String::createStringFromData(withZero.getData(), static_cast<int>(withZero.getSize()));
        text = ZeroEnded(decoded.toRawUTF8(), decoded.getNumBytesAsUTF8());
    }
    else
    {
        const std::size_t skip = size > 2 && juce::CharPointer_UTF8::isByteOrderMark(data) ? 3 : 0;
        text = ZeroEnded(data + skip, size - skip);
    }
    const juce::CharPointer_UTF8 characters(static_cast<char*>(text.getData()));
    TextCounts counts;
    if (XmlRefusal(characters, counts).isNotEmpty())
        return PropertiesRead::Refused;

    // As JUCE's properties file reads its text form; the tree is made, written out and destroyed
    // on the parsing thread (each descends once per level).
    bool read = false;
    const bool ran = RunWithStack(
        StackFor(counts.levels),
        [&]
        {
            juce::XmlDocument document{juce::String(characters)};
            const auto root = document.getDocumentElementIfTagMatches("PROPERTIES");
            if (root == nullptr)
                return;
            for (auto* element : root->getChildWithTagNameIterator("VALUE"))
                if (!WritesOnOneLine(*element))
                    return;
            for (auto* element : root->getChildWithTagNameIterator("VALUE"))
            {
                const auto name = element->getStringAttribute("name");
                if (name.isNotEmpty())
                    values.set(name, element->getFirstChildElement() != nullptr
                                         ? element->getFirstChildElement()->toString(
                                             juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                         : element->getStringAttribute("val"));
            }
            read = true;
        });
    if (!ran)
        return PropertiesRead::Refused;
    return read ? PropertiesRead::Read : PropertiesRead::NoPropertiesFile;
}
