// The functions of libffi that give each wrapped plug-in a host callback of its own
// (Source/Core/Plugin/PluginCallback.cpp).
#include "LazyLibrary.h"

#include <ffi.h>

namespace
{
Nelvo::LazyLibrary ffi("libffi.so.8");
}

NELVO_LAZY_FUNCTION(ffi, ffi_status, ffi_prep_cif,
                    (ffi_cif * cif, ffi_abi abi, unsigned int nargs, ffi_type* rtype, ffi_type** atypes),
                    (cif, abi, nargs, rtype, atypes))
NELVO_LAZY_FUNCTION(ffi, void*, ffi_closure_alloc, (size_t size, void** code), (size, code))
NELVO_LAZY_FUNCTION(ffi, void, ffi_closure_free, (void* closure), (closure))
NELVO_LAZY_FUNCTION(ffi, ffi_status, ffi_prep_closure_loc,
                    (ffi_closure * closure, ffi_cif* cif, void (*fun)(ffi_cif*, void*, void**, void*),
                     void* user_data, void* codeloc),
                    (closure, cif, fun, user_data, codeloc))
