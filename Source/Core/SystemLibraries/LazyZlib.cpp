// The functions of zlib that JUCE's GZIP and ZIP streams and its PNG support use.
#include "LazyLibrary.h"

#include <zlib.h>

namespace
{
// Shared by every NELVO_LAZY_FUNCTION entry below; the unnamed namespace keeps it private to this
// file.
Nelvo::LazyLibrary zlib("libz.so.1");
}

// Each entry gives the library, the return type, the symbol, the parameter list and the same names
// again as the argument list, in matching order; deflateInit2_ and inflateInit2_ are what zlib.h's
// deflateInit2 and inflateInit2 macros call.
NELVO_LAZY_FUNCTION(zlib, uLong, crc32, (uLong crc, const Bytef* buf, uInt len), (crc, buf, len))
NELVO_LAZY_FUNCTION(zlib, int, deflate, (z_streamp strm, int flush), (strm, flush))
NELVO_LAZY_FUNCTION(zlib, int, deflateEnd, (z_streamp strm), (strm))
NELVO_LAZY_FUNCTION(zlib, int, deflateInit2_,
                    (z_streamp strm, int level, int method, int windowBits, int memLevel, int strategy,
                     const char* version, int stream_size),
                    (strm, level, method, windowBits, memLevel, strategy, version, stream_size))
NELVO_LAZY_FUNCTION(zlib, int, deflateParams, (z_streamp strm, int level, int strategy), (strm, level, strategy))
NELVO_LAZY_FUNCTION(zlib, int, inflate, (z_streamp strm, int flush), (strm, flush))
NELVO_LAZY_FUNCTION(zlib, int, inflateEnd, (z_streamp strm), (strm))
NELVO_LAZY_FUNCTION(zlib, int, inflateInit2_,
                    (z_streamp strm, int windowBits, const char* version, int stream_size),
                    (strm, windowBits, version, stream_size))
