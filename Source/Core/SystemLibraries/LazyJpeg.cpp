// The functions of libjpeg that JUCE's JPEG reader and writer and the skin images' reader use.
#include "LazyLibrary.h"

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace
{
Nelvo::LazyLibrary jpeg("libjpeg.so.62");
}

// jpeglib.h's jpeg_create_compress and jpeg_create_decompress are macros calling these with
// JPEG_LIB_VERSION and the structure size as compiled; the library compares both with its own and
// raises its error on a mismatch. libjpeg's error_exit often leaves by longjmp; the forwarder's
// frame holds nothing with a destructor, so a jump through it leaves nothing undone.
NELVO_LAZY_FUNCTION(jpeg, void, jpeg_CreateCompress, (j_compress_ptr cinfo, int version, size_t structsize), (cinfo, version, structsize))
NELVO_LAZY_FUNCTION(jpeg, void, jpeg_CreateDecompress, (j_decompress_ptr cinfo, int version, size_t structsize), (cinfo, version, structsize))
NELVO_LAZY_FUNCTION(jpeg, void, jpeg_calc_output_dimensions, (j_decompress_ptr cinfo), (cinfo))
NELVO_LAZY_FUNCTION(jpeg, void, jpeg_destroy_compress, (j_compress_ptr cinfo), (cinfo))
NELVO_LAZY_FUNCTION(jpeg, void, jpeg_destroy_decompress, (j_decompress_ptr cinfo), (cinfo))
NELVO_LAZY_FUNCTION(jpeg, void, jpeg_finish_compress, (j_compress_ptr cinfo), (cinfo))
NELVO_LAZY_FUNCTION(jpeg, boolean, jpeg_finish_decompress, (j_decompress_ptr cinfo), (cinfo))
NELVO_LAZY_FUNCTION(jpeg, int, jpeg_read_header, (j_decompress_ptr cinfo, boolean require_image), (cinfo, require_image))
NELVO_LAZY_FUNCTION(jpeg, JDIMENSION, jpeg_read_scanlines, (j_decompress_ptr cinfo, JSAMPARRAY scanlines, JDIMENSION max_lines), (cinfo, scanlines, max_lines))
NELVO_LAZY_FUNCTION(jpeg, boolean, jpeg_resync_to_restart, (j_decompress_ptr cinfo, int desired), (cinfo, desired))
NELVO_LAZY_FUNCTION(jpeg, void, jpeg_set_defaults, (j_compress_ptr cinfo), (cinfo))
NELVO_LAZY_FUNCTION(jpeg, void, jpeg_set_quality, (j_compress_ptr cinfo, int quality, boolean force_baseline), (cinfo, quality, force_baseline))
NELVO_LAZY_FUNCTION(jpeg, void, jpeg_start_compress, (j_compress_ptr cinfo, boolean write_all_tables), (cinfo, write_all_tables))
NELVO_LAZY_FUNCTION(jpeg, boolean, jpeg_start_decompress, (j_decompress_ptr cinfo), (cinfo))
NELVO_LAZY_FUNCTION(jpeg, JDIMENSION, jpeg_write_scanlines, (j_compress_ptr cinfo, JSAMPARRAY scanlines, JDIMENSION num_lines), (cinfo, scanlines, num_lines))
// The skin images' own reader.
NELVO_LAZY_FUNCTION(jpeg, struct jpeg_error_mgr*, jpeg_std_error, (struct jpeg_error_mgr *err), (err))
NELVO_LAZY_FUNCTION(jpeg, void, jpeg_mem_src, (j_decompress_ptr cinfo, const unsigned char *inbuffer, unsigned long insize), (cinfo, inbuffer, insize))
