# Build options that carry values rather than switches.

# Bitness of this build: the texts and flags of the product record come from here.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(NELVO_BITS 64)
else()
  set(NELVO_BITS 32)
endif()
set(NELVO_PLUGIN_NAME "Nelvotrix-${NELVO_BITS}-R")

# Every folder of Source/ is one static library made of the .cpp files directly in it.
function(nelvo_folder_library name folder)
  file(GLOB _sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  if(_sources)
    add_library(${name} STATIC ${_sources})
    target_include_directories(${name} PUBLIC "${folder}")
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${folder}")
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()
