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
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)

function(nelvo_juce_library name)
  cmake_parse_arguments(ARG "" "" "MODULES;LINK" ${ARGN})
  add_library(${name} STATIC)
  target_link_libraries(${name}
    PRIVATE ${ARG_MODULES}
    PUBLIC ${ARG_LINK} juce::juce_recommended_config_flags)
  target_compile_definitions(${name} PUBLIC ${NELVO_JUCE_DEFINITIONS})
  target_compile_options(${name} PRIVATE -w)
  # Consumers see the modules' include folders and definitions without compiling them again.
  target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
endfunction()

nelvo_juce_library(nelvo_juce_base
  MODULES juce::juce_core juce::juce_events juce::juce_data_structures
  LINK Threads::Threads ${CMAKE_DL_LIBS})

nelvo_juce_library(nelvo_juce_audio
  MODULES juce::juce_audio_basics juce::juce_audio_processors juce::juce_graphics
          juce::juce_gui_basics juce::juce_gui_extra
  LINK nelvo_juce_base nelvo_vst2 juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
