# Build options that carry values rather than switches.

# Bitness of this build: the texts and flags of the product record come from here.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(NELVO_BITS 64)
else()
  set(NELVO_BITS 32)
endif()
set(NELVO_PLUGIN_NAME "Nelvotrix-${NELVO_BITS}-R")

# Every folder of Source/ is one static library made of the .cpp files directly in it; a library
# may also be made of several folders (a list), each of them on its include path.
function(nelvo_folder_library name folders)
  set(_patterns "")
  foreach(_folder IN LISTS folders)
    list(APPEND _patterns "${_folder}/*.cpp")
  endforeach()
  file(GLOB _sources CONFIGURE_DEPENDS ${_patterns})
  if(_sources)
    add_library(${name} STATIC ${_sources})
    target_include_directories(${name} PUBLIC ${folders})
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${folders})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# The donation page of the product: its host and the maker's account there.
set(NELVO_DONATION_HOST "donate.example.org" CACHE STRING "Host of the donation page")
set(NELVO_DONATION_ACCOUNT "donations@example.org" CACHE STRING "Account identifier on the donation page")

# The key setting of the presets file: the key identifier (the word of the key text), the fixed
# values of the key derivation and the fallback key texts. Files written with one setting are
# read only by builds with the same setting. Printable ASCII only, no quotes or backslashes.
set(NELVO_DB_KEY_IDENTIFIER "QJX" CACHE STRING "Key identifier of the presets file")
set(NELVO_DB_KEY_CASE_RULES "ULLU" CACHE STRING
  "Key derivation case rules: U(pper)/L(ower) for even and odd positions, first run then second run")
set(NELVO_DB_KEY_REPLACEMENT "o0" CACHE STRING
  "Key derivation: the letter replaced in the second run, then its digit")
set(NELVO_DB_KEY_SEPARATOR "#" CACHE STRING "Key derivation separator character")
set(NELVO_DB_KEY_FALLBACKS "" CACHE STRING "Fallback key texts of the presets file (a CMake list)")
