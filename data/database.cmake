# The data file "velko.mdb", built from velko.sql with the sqlite3 tool. The
# script runs into a temporary file that replaces the old one only when every
# statement succeeded, so a failed build never leaves a half-filled database.
find_program(SQLITE3_EXECUTABLE sqlite3 REQUIRED)

set(VELKO_SQL ${CMAKE_CURRENT_SOURCE_DIR}/velko.sql)
set(VELKO_DB ${DATA_OUT}/velko.mdb)
add_custom_command(
  OUTPUT ${VELKO_DB}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${VELKO_DB}.tmp
  COMMAND ${SQLITE3_EXECUTABLE} -bail ${VELKO_DB}.tmp ".read '${VELKO_SQL}'"
  COMMAND ${CMAKE_COMMAND} -E rename ${VELKO_DB}.tmp ${VELKO_DB}
  DEPENDS ${VELKO_SQL}
  COMMENT "Building the database velko.mdb"
  VERBATIM)
add_custom_target(velko_db ALL DEPENDS ${VELKO_DB})
