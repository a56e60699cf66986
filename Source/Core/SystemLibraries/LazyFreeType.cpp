// The functions of FreeType that JUCE's fonts use; the library is opened with the first font.
#include "LazyLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
// Opened by whichever function below is called first, in practice FT_Init_FreeType, since the
// others need the FT_Library or FT_Face it leads to; Resolve never closes it, so those handles
// stay usable until the process ends.
Nelvo::LazyLibrary freeType("libfreetype.so.6");
}

// Each forwarder hands back the library's own result unchanged, FT_Error codes included, so
// callers test errors as with a directly linked FreeType. With FT_New_Memory_Face, FreeType reads
// the bytes at file_base in place, so they must outlive the face.
NELVO_LAZY_FUNCTION(freeType, FT_Error, FT_Done_Face, (FT_Face face), (face))
NELVO_LAZY_FUNCTION(freeType, FT_Error, FT_Done_FreeType, (FT_Library library), (library))
NELVO_LAZY_FUNCTION(freeType, FT_UInt, FT_Get_Char_Index, (FT_Face face, FT_ULong charcode), (face, charcode))
NELVO_LAZY_FUNCTION(freeType, FT_ULong, FT_Get_First_Char, (FT_Face face, FT_UInt* agindex), (face, agindex))
NELVO_LAZY_FUNCTION(freeType, FT_Error, FT_Get_Kerning,
                    (FT_Face face, FT_UInt left_glyph, FT_UInt right_glyph, FT_UInt kern_mode,
                     FT_Vector* akerning),
                    (face, left_glyph, right_glyph, kern_mode, akerning))
NELVO_LAZY_FUNCTION(freeType, FT_ULong, FT_Get_Next_Char, (FT_Face face, FT_ULong char_code, FT_UInt* agindex),
                    (face, char_code, agindex))
NELVO_LAZY_FUNCTION(freeType, FT_Error, FT_Init_FreeType, (FT_Library * alibrary), (alibrary))
NELVO_LAZY_FUNCTION(freeType, FT_Error, FT_Load_Glyph, (FT_Face face, FT_UInt glyph_index, FT_Int32 load_flags),
                    (face, glyph_index, load_flags))
NELVO_LAZY_FUNCTION(freeType, FT_Error, FT_New_Face,
                    (FT_Library library, const char* filepathname, FT_Long face_index, FT_Face* aface),
                    (library, filepathname, face_index, aface))
NELVO_LAZY_FUNCTION(freeType, FT_Error, FT_New_Memory_Face,
                    (FT_Library library, const FT_Byte* file_base, FT_Long file_size, FT_Long face_index,
                     FT_Face* aface),
                    (library, file_base, file_size, face_index, aface))
NELVO_LAZY_FUNCTION(freeType, FT_Error, FT_Select_Charmap, (FT_Face face, FT_Encoding encoding), (face, encoding))
NELVO_LAZY_FUNCTION(freeType, FT_Error, FT_Set_Charmap, (FT_Face face, FT_CharMap charmap), (face, charmap))
