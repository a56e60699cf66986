// The functions of libpng that JUCE's PNG reader and writer use; the library is opened with
// the first PNG image.
#include "LazyLibrary.h"

#include <png.h>

namespace
{
// Opened by the first libpng call, in practice png_create_read_struct, png_create_write_struct or
// png_image_begin_read_from_memory, as the other functions work on what these set up; Resolve
// never closes it, so those structures stay usable. libpng compares the version string given to
// png_create_read_struct or png_create_write_struct with its own and returns null on a mismatch,
// so the header compiled here has to suit the library found under this name.
Nelvo::LazyLibrary png("libpng16.so.16");
}

// png_jmpbuf in png.h is a macro calling png_set_longjmp_fn with longjmp and sizeof(jmp_buf), so
// setjmp(png_jmpbuf(p)) passes through this forwarder too; an error later longjmps back through
// forwarder frames, which hold nothing with a destructor. Only calls into libpng go through
// forwarders: the read, write, flush and error functions handed over with png_set_read_fn,
// png_set_write_fn and png_set_error_fn are called by the library directly, and png_get_io_ptr
// returns the io_ptr given with them.
NELVO_LAZY_FUNCTION(png, png_infop, png_create_info_struct, (png_const_structrp png_ptr), (png_ptr))
NELVO_LAZY_FUNCTION(png, png_structp, png_create_read_struct, (png_const_charp user_png_ver, png_voidp error_ptr, png_error_ptr error_fn, png_error_ptr warn_fn), (user_png_ver, error_ptr, error_fn, warn_fn))
NELVO_LAZY_FUNCTION(png, png_structp, png_create_write_struct, (png_const_charp user_png_ver, png_voidp error_ptr, png_error_ptr error_fn, png_error_ptr warn_fn), (user_png_ver, error_ptr, error_fn, warn_fn))
NELVO_LAZY_FUNCTION(png, void, png_destroy_read_struct, (png_structpp png_ptr_ptr, png_infopp info_ptr_ptr, png_infopp end_info_ptr_ptr), (png_ptr_ptr, info_ptr_ptr, end_info_ptr_ptr))
NELVO_LAZY_FUNCTION(png, void, png_destroy_write_struct, (png_structpp png_ptr_ptr, png_infopp info_ptr_ptr), (png_ptr_ptr, info_ptr_ptr))
NELVO_LAZY_FUNCTION(png, png_uint_32, png_get_IHDR, (png_const_structrp png_ptr, png_const_inforp info_ptr, png_uint_32 *width, png_uint_32 *height, int *bit_depth, int *color_type, int *interlace_method, int *compression_method, int *filter_method), (png_ptr, info_ptr, width, height, bit_depth, color_type, interlace_method, compression_method, filter_method))
NELVO_LAZY_FUNCTION(png, png_voidp, png_get_io_ptr, (png_const_structrp png_ptr), (png_ptr))
NELVO_LAZY_FUNCTION(png, png_uint_32, png_get_tRNS, (png_const_structrp png_ptr, png_inforp info_ptr, png_bytep *trans_alpha, int *num_trans, png_color_16p *trans_color), (png_ptr, info_ptr, trans_alpha, num_trans, trans_color))
NELVO_LAZY_FUNCTION(png, png_uint_32, png_get_valid, (png_const_structrp png_ptr, png_const_inforp info_ptr, png_uint_32 flag), (png_ptr, info_ptr, flag))
NELVO_LAZY_FUNCTION(png, void, png_read_end, (png_structrp png_ptr, png_inforp info_ptr), (png_ptr, info_ptr))
NELVO_LAZY_FUNCTION(png, void, png_read_image, (png_structrp png_ptr, png_bytepp image), (png_ptr, image))
NELVO_LAZY_FUNCTION(png, void, png_read_info, (png_structrp png_ptr, png_inforp info_ptr), (png_ptr, info_ptr))
NELVO_LAZY_FUNCTION(png, void, png_set_IHDR, (png_const_structrp png_ptr, png_inforp info_ptr, png_uint_32 width, png_uint_32 height, int bit_depth, int color_type, int interlace_method, int compression_method, int filter_method), (png_ptr, info_ptr, width, height, bit_depth, color_type, interlace_method, compression_method, filter_method))
NELVO_LAZY_FUNCTION(png, void, png_set_add_alpha, (png_structrp png_ptr, png_uint_32 filler, int flags), (png_ptr, filler, flags))
NELVO_LAZY_FUNCTION(png, void, png_set_error_fn, (png_structrp png_ptr, png_voidp error_ptr, png_error_ptr error_fn, png_error_ptr warning_fn), (png_ptr, error_ptr, error_fn, warning_fn))
NELVO_LAZY_FUNCTION(png, void, png_set_expand, (png_structrp png_ptr), (png_ptr))
NELVO_LAZY_FUNCTION(png, void, png_set_gray_to_rgb, (png_structrp png_ptr), (png_ptr))
NELVO_LAZY_FUNCTION(png, jmp_buf*, png_set_longjmp_fn, (png_structrp png_ptr, png_longjmp_ptr longjmp_fn, size_t jmp_buf_size), (png_ptr, longjmp_fn, jmp_buf_size))
NELVO_LAZY_FUNCTION(png, void, png_set_packing, (png_structrp png_ptr), (png_ptr))
NELVO_LAZY_FUNCTION(png, void, png_set_read_fn, (png_structrp png_ptr, png_voidp io_ptr, png_rw_ptr read_data_fn), (png_ptr, io_ptr, read_data_fn))
NELVO_LAZY_FUNCTION(png, void, png_set_sBIT, (png_const_structrp png_ptr, png_inforp info_ptr, png_const_color_8p sig_bit), (png_ptr, info_ptr, sig_bit))
NELVO_LAZY_FUNCTION(png, void, png_set_shift, (png_structrp png_ptr, png_const_color_8p true_bits), (png_ptr, true_bits))
NELVO_LAZY_FUNCTION(png, void, png_set_strip_16, (png_structrp png_ptr), (png_ptr))
NELVO_LAZY_FUNCTION(png, void, png_set_write_fn, (png_structrp png_ptr, png_voidp io_ptr, png_rw_ptr write_data_fn, png_flush_ptr output_flush_fn), (png_ptr, io_ptr, write_data_fn, output_flush_fn))
NELVO_LAZY_FUNCTION(png, void, png_write_end, (png_structrp png_ptr, png_inforp info_ptr), (png_ptr, info_ptr))
NELVO_LAZY_FUNCTION(png, void, png_write_info, (png_structrp png_ptr, png_const_inforp info_ptr), (png_ptr, info_ptr))
NELVO_LAZY_FUNCTION(png, void, png_write_rows, (png_structrp png_ptr, png_bytepp row, png_uint_32 num_rows), (png_ptr, row, num_rows))
// The skin images' own reader (libpng's simplified reading, which catches every error itself).
NELVO_LAZY_FUNCTION(png, int, png_image_begin_read_from_memory, (png_imagep image, png_const_voidp memory, size_t size), (image, memory, size))
NELVO_LAZY_FUNCTION(png, int, png_image_finish_read, (png_imagep image, png_const_colorp background, void *buffer, png_int_32 row_stride, void *colormap), (image, background, buffer, row_stride, colormap))
NELVO_LAZY_FUNCTION(png, void, png_image_free, (png_imagep image), (image))
