# The help file: one HTML document of topics (see src/platform/help_viewer.h),
# installed under the name the program asks for.
set(HELP_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/help/brevanta.html)
add_custom_command(
  OUTPUT ${DATA_OUT}/brevanta.hlp
  COMMAND ${CMAKE_COMMAND} -E copy ${HELP_SOURCE} ${DATA_OUT}/brevanta.hlp
  DEPENDS ${HELP_SOURCE}
  COMMENT "Making the help file brevanta.hlp"
  VERBATIM)
add_custom_target(help_file ALL DEPENDS ${DATA_OUT}/brevanta.hlp)
