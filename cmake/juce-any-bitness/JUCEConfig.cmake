# JUCE's CMake package for a build whose bitness differs from the machine's (the i386 build on
# x86-64): Debian installs the package in the machine's architecture folder, but JUCE's modules
# are source and compile for either. The i386 toolchain file points JUCE_DIR here.
file(GLOB _nelvo_juce_configs "/usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake")
if(NOT _nelvo_juce_configs)
  message(FATAL_ERROR "JUCE's CMake package is not installed (juce-modules-source)")
endif()
list(GET _nelvo_juce_configs 0 _nelvo_juce_config)
include("${_nelvo_juce_config}")
