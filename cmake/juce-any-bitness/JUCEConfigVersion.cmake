# The version check of the installed JUCE package without its pointer-size check (see
# JUCEConfig.cmake here). Version files run in a scope of their own.
file(GLOB _nelvo_juce_versions "/usr/lib/*/cmake/JUCE-*/JUCEConfigVersion.cmake")
if(NOT _nelvo_juce_versions)
  set(PACKAGE_VERSION_UNSUITABLE TRUE)
  return()
endif()
list(GET _nelvo_juce_versions 0 _nelvo_juce_version)
set(CMAKE_SIZEOF_VOID_P "")
include("${_nelvo_juce_version}")
