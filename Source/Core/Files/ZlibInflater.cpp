#include "ZlibInflater.h"

#include <algorithm>
#include <climits>

#include <zlib.h>

ZlibInflater::ZlibInflater(std::size_t limitIn, juce::MemoryBlock* outIn)
    : stream(std::make_unique<z_stream_s>()),
      limit(limitIn),
      out(outIn),
      buffer(16384)
{
    if (out != nullptr)
        out->reset();
    // The window of the largest zlib stream: a stream that declares a smaller one inflates too.
    started = inflateInit2(stream.get(), 15) == Z_OK;
    if (!started)
        step = Step::Damaged;
}

ZlibInflater::~ZlibInflater()
{
    if (started)
        inflateEnd(stream.get());
}

ZlibInflater::Step ZlibInflater::Feed(const void* data, std::size_t size)
{
    const auto* next = static_cast<const unsigned char*>(data);
    std::size_t left = size;
    bool outputPending = false; // the last call filled its room: more may follow without input
    while (step == Step::NeedsMore)
    {
        if (stream->avail_in == 0 && left > 0)
        {
            const auto piece = static_cast<uInt>(std::min<std::size_t>(left, UINT_MAX));
            stream->next_in = const_cast<Bytef*>(next);
            stream->avail_in = piece;
            next += piece;
            left -= piece;
        }
        else if (stream->avail_in == 0 && !outputPending)
            break;
        // Never more room than one byte past the limit: a stream that fills it is too long.
        const auto room = static_cast<uInt>(std::min(buffer.size(), limit - inflated + 1));
        stream->next_out = buffer.data();
        stream->avail_out = room;
        const int result = inflate(stream.get(), Z_NO_FLUSH);
        const std::size_t produced = room - stream->avail_out;
        inflated += produced;
        outputPending = stream->avail_out == 0;
        if (out != nullptr && produced > 0)
            out->append(buffer.data(), produced);
        if (inflated > limit)
            step = Step::TooLong;
        else if (result == Z_STREAM_END)
        {
            step = Step::Ended;
            unused = stream->avail_in + left;
        }
        else if (result == Z_BUF_ERROR)
        {
            // No progress was possible: all that was fed is taken, and no output is pending.
            if (stream->avail_in != 0)
                step = Step::Damaged;
        }
        else if (result != Z_OK)
            step = Step::Damaged;
    }
    return step;
}

bool ZlibInflater::InflateWhole(const void* data, std::size_t size, std::size_t limit, juce::MemoryBlock& out)
{
    ZlibInflater inflater(limit, &out);
    return inflater.Feed(data, size) == Step::Ended && inflater.Unused() == 0;
}
