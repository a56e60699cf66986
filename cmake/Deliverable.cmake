# The plug-in as users install it: optimised, stripped, and its debug information kept in a file
# beside it, <name>.so.debug, that the stripped .so names in its .gnu_debuglink section (the way
# Debian ships -dbgsym packages). gdb, and so a crash report, finds the debug file beside the .so,
# in a .debug folder there, or under /usr/lib/debug (also by the build ID the link step adds).
#
#   nelvo_split_debug_info(<target>)
#
# Sanitizer and Debug builds keep their debug information inside the .so.

if(NELVO_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(_nelvo_split_default OFF)
else()
  set(_nelvo_split_default ON)
endif()
option(NELVO_SPLIT_DEBUG "Strip the plug-in and keep its debug information in <name>.so.debug beside it"
  ${_nelvo_split_default})

function(nelvo_split_debug_info target)
  target_link_options(${target} PRIVATE -Wl,--build-id)
  if(NOT NELVO_SPLIT_DEBUG)
    return()
  endif()
  if(NOT CMAKE_OBJCOPY OR NOT CMAKE_STRIP)
    message(FATAL_ERROR "Splitting the debug information needs objcopy and strip (binutils)")
  endif()
  set(_so "$<TARGET_FILE:${target}>")
  set(_debug "$<TARGET_FILE:${target}>.debug")
  # Runs after every link: the debug file and the CRC in the link always match the .so.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_OBJCOPY}" --only-keep-debug --compress-debug-sections=zlib "${_so}" "${_debug}"
    COMMAND "${CMAKE_STRIP}" --strip-unneeded --remove-section=.comment --remove-section=.note "${_so}"
    COMMAND "${CMAKE_OBJCOPY}" "--add-gnu-debuglink=${_debug}" "${_so}"
    COMMENT "Stripping ${target}; debug information in $<TARGET_FILE_NAME:${target}>.debug"
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY ADDITIONAL_CLEAN_FILES "${_debug}")
endfunction()
