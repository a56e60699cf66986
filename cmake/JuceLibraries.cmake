# JUCE's modules are compiled once, into two static libraries: the headless base (core,
# events, data structures) that the core, the database and their tests link, and the audio and
# GUI modules (VST hosting, graphics, components) that the plug-in and its hosting tests add.

set(NELVO_JUCE_DEFINITIONS
  JUCE_WEB_BROWSER=0
  JUCE_USE_CURL=0
  JUCE_USE_OGGVORBIS=0
  JUCE_USE_FLAC=0
  JUCE_PLUGINHOST_VST=1
  JUCE_PLUGINHOST_VST3=0
  JUCE_PLUGINHOST_LADSPA=0
  JUCE_PLUGINHOST_LV2=0
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_REPORT_APP_USAGE=0
  JUCE_STRICT_REFCOUNTEDPOINTER=1
  JUCE_MODAL_LOOPS_PERMITTED=0
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)

# JUCE's juce_recommended_config_flags is not linked: in a Debug build it appends "-g -O0" to
# every target that links JUCE, after the build type's own flags, so a build asking for line
# tables only (-g1, as the sanitizer build does) would still write the full debug information.

function(nelvo_juce_library name)
  cmake_parse_arguments(ARG "" "" "MODULES;LINK" ${ARGN})
  add_library(${name} STATIC)
  target_link_libraries(${name}
    PRIVATE ${ARG_MODULES}
    PUBLIC ${ARG_LINK})
  target_compile_definitions(${name} PUBLIC ${NELVO_JUCE_DEFINITIONS})
  target_compile_options(${name} PRIVATE -w)
  # Consumers see the modules' include folders and definitions without compiling them again.
  target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
endfunction()

nelvo_juce_library(nelvo_juce_base
  MODULES juce::juce_core juce::juce_events juce::juce_data_structures
  LINK Threads::Threads ${CMAKE_DL_LIBS})

# The audio and GUI modules are compiled from their own sources only: linking JUCE's module
# targets would bring juce_core, juce_events and juce_data_structures in a second time.
set(_nelvo_audio_modules juce_audio_basics juce_audio_processors juce_graphics juce_gui_basics juce_gui_extra)
add_library(nelvo_juce_audio STATIC)
foreach(_m ${_nelvo_audio_modules})
  get_target_property(_src juce::${_m} INTERFACE_SOURCES)
  target_sources(nelvo_juce_audio PRIVATE ${_src})
  target_compile_definitions(nelvo_juce_audio PUBLIC JUCE_MODULE_AVAILABLE_${_m}=1)
  get_target_property(_libs juce::${_m} INTERFACE_LINK_LIBRARIES)
  foreach(_l ${_libs})
    string(REGEX REPLACE "^juce::" "" _bare "${_l}")
    list(FIND _nelvo_audio_modules "${_bare}" _own)
    if(_own EQUAL -1 AND NOT _bare MATCHES "^juce_(core|events|data_structures)$")
      target_link_libraries(nelvo_juce_audio PRIVATE ${_l})
    endif()
  endforeach()
endforeach()
target_link_libraries(nelvo_juce_audio PUBLIC nelvo_juce_base nelvo_vst2
  PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
target_compile_options(nelvo_juce_audio PRIVATE -w)
# JUCE's VST hosting would print each loading step ("Attempting to load VST: ...") to the host's
# standard error.
target_compile_definitions(nelvo_juce_audio PRIVATE VST_LOGGING=0)
# Each module is one large file already; in one batch they would only wait for each other.
set_target_properties(nelvo_juce_base nelvo_juce_audio PROPERTIES UNITY_BUILD OFF)
# JUCE 7.0.5's GIF decoder indexes a table at -2 while it decodes JUCE's own embedded copying
# cursor (the cursor a drag shows over a drop target); the array-bounds check would end every
# sanitized run that shows that cursor. The rest of the undefined-behaviour checks stay on.
if(NELVO_SANITIZE)
  target_compile_options(nelvo_juce_audio PRIVATE -fno-sanitize=bounds)
endif()
