#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <vector>

struct z_stream_s;

// Inflates a zlib stream of outside bytes, fed in pieces (the stream may be split over several
// chunks of a file), into at most a given number of bytes: what a stream inflates to is bounded
// before it is inflated, and an error of the stream (a damaged block, a wrong checksum, a stream
// that is no zlib stream) is an error, never a shorter result.
class ZlibInflater
{
public:
    enum class Step
    {
        Ended,     // the stream ended whole, its checksum right
        NeedsMore, // every byte fed so far was taken; the stream goes on
        TooLong,   // it inflates to more than the limit (inflated stops one byte past it)
        Damaged    // no zlib stream, or a damaged one
    };

    // limit: the most bytes the stream may inflate to. out (when given) receives them; else they
    // are only counted.
    explicit ZlibInflater(std::size_t limit, juce::MemoryBlock* out = nullptr);
    ~ZlibInflater();
    ZlibInflater(const ZlibInflater&) = delete;
    ZlibInflater& operator=(const ZlibInflater&) = delete;

    // Inflates the next piece of the stream. Once a step is no longer NeedsMore, every later piece
    // gives that step again and is not read.
    Step Feed(const void* data, std::size_t size);

    std::size_t Inflated() const noexcept { return inflated; }
    // After Ended: the bytes of the last piece fed that follow the end of the stream.
    std::size_t Unused() const noexcept { return unused; }

    // The bytes as one whole zlib stream with nothing after it, inflated to at most limit bytes
    // into out; false when they are anything else (out then holds no meaning).
    static bool InflateWhole(const void* data, std::size_t size, std::size_t limit, juce::MemoryBlock& out);

private:
    std::unique_ptr<z_stream_s> stream;
    bool started = false;
    Step step = Step::NeedsMore;
    const std::size_t limit;
    juce::MemoryBlock* const out;
    std::size_t inflated = 0;
    std::size_t unused = 0;
    std::vector<unsigned char> buffer;
};
