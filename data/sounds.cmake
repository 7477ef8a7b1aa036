# The three sound effects, synthesised at build time by our own generator.
add_executable(wavgen ${CMAKE_CURRENT_SOURCE_DIR}/sounds/wavgen.cpp)
set_target_properties(wavgen PROPERTIES AUTOMOC OFF)
set(SOUND_FILES ${DATA_OUT}/rifle.wav ${DATA_OUT}/hole.wav ${DATA_OUT}/glass.wav)
add_custom_command(
  OUTPUT ${SOUND_FILES}
  COMMAND wavgen ${DATA_OUT}
  DEPENDS wavgen
  COMMENT "Synthesising rifle.wav, hole.wav and glass.wav"
  VERBATIM)
add_custom_target(sounds ALL DEPENDS ${SOUND_FILES})
