// Measures the stack that one nesting level takes in each of JUCE's recursive readers of outside
// texts, the destruction of their trees and JUCE's XML writer: each runs on a thread whose stack
// is filled with a pattern beforehand, at two depths; the difference of the deepest bytes touched,
// divided by the difference of the depths, is the cost of one level. Prints one line per reader and
// the largest figure beside the one OutsideTextParser counts with.
#include "OutsideTextParser.h"

#include <pthread.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstring>
#include <functional>

namespace
{
constexpr std::size_t stackSize = 256u << 20;
constexpr unsigned char pattern = 0xA5;

// The bytes of the stack that work touched.
std::size_t StackUsed(const std::function<void()>& work)
{
    void* stack = ::mmap(nullptr, stackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (stack == MAP_FAILED)
        return 0;
    std::memset(stack, pattern, stackSize);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, stack, stackSize);
    pthread_t thread{};
    auto run = [](void* job) -> void*
    {
        (*static_cast<const std::function<void()>*>(job))();
        return nullptr;
    };
    if (pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)) == 0)
        pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    const auto* bytes = static_cast<const unsigned char*>(stack);
    std::size_t untouched = 0;
    while (untouched < stackSize && bytes[untouched] == pattern)
        ++untouched;
    ::munmap(stack, stackSize);
    return stackSize - untouched;
}

juce::String Nested(const char* open, const char* close, int depth)
{
    return juce::String::repeatedString(open, depth) + juce::String::repeatedString(close, depth);
}

double PerLevel(const std::function<void(int)>& atDepth)
{
    constexpr int shallow = 2000, deep = 12000;
    const auto a = StackUsed([&] { atDepth(shallow); });
    const auto b = StackUsed([&] { atDepth(deep); });
    return static_cast<double>(b - a) / (deep - shallow);
}

std::unique_ptr<juce::XmlElement> DeepTree(int depth)
{
    auto root = std::make_unique<juce::XmlElement>("a");
    auto* e = root.get();
    for (int i = 1; i < depth; ++i)
        e = e->createNewChildElement("a");
    return root;
}

juce::var DeepArray(int depth)
{
    juce::var v = juce::Array<juce::var>();
    for (int i = 1; i < depth; ++i)
        v = juce::Array<juce::var>({v});
    return v;
}
} // namespace

int main()
{
    struct Reader
    {
        const char* name;
        std::function<void(int)> run;
    };
    // The trees to destroy and to write are built without recursion; writing one destroys it too
    // (the larger of the two counts).
    const Reader readers[] = {
        {"XmlDocument, nested tags", [](int d) { juce::XmlDocument::parse(Nested("<a>", "</a>", d)); }},
        {"XmlDocument, nested tags with attributes",
         [](int d) { juce::XmlDocument::parse(Nested("<a b='c' d=\"e\">", "</a>", d)); }},
        {"XmlDocument, unclosed tags", [](int d) { juce::XmlDocument::parse(juce::String::repeatedString("<a>", d)); }},
        {"XmlDocument, tags inside an entity",
         [](int d) { juce::XmlDocument::parse("<r>&" + Nested("<a>", "</a>", d) + ";</r>"); }},
        {"XmlElement destruction",
         [](int d)
         {
             auto* tree = DeepTree(d).release();
             // Destroyed here, on the measured thread.
             std::unique_ptr<juce::XmlElement>{tree};
         }},
        {"XmlElement::toString",
         [](int d) { DeepTree(d)->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()); }},
        {"JSON::parse, arrays", [](int d) { juce::var v; juce::JSON::parse(Nested("[", "]", d), v); }},
        {"JSON::parse, objects",
         [](int d)
         {
             juce::var v;
             juce::JSON::parse(juce::String::repeatedString("{\"a\":", d) + "0" + juce::String::repeatedString("}", d), v);
         }},
        {"JSON::parse, arrays left open (the error unwinds)",
         [](int d) { juce::var v; juce::JSON::parse(juce::String::repeatedString("[", d), v); }},
        {"var destruction",
         [](int d)
         {
             juce::var v = DeepArray(d);
         }},
    };
    double largest = 0;
    for (const auto& r : readers)
    {
        const double perLevel = PerLevel(r.run);
        largest = std::max(largest, perLevel);
        std::printf("%-52s %8.1f bytes per level\n", r.name, perLevel);
    }
    std::printf("%-52s %8.1f bytes per level\n", "largest", largest);
    std::printf("%-52s %8zu bytes per level\n", "OutsideTextParser::stackBytesPerLevel",
                OutsideTextParser::stackBytesPerLevel);
    // The figure counted with must hold the largest one twice.
    return largest * 2 <= static_cast<double>(OutsideTextParser::stackBytesPerLevel) ? 0 : 1;
}
