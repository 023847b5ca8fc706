# results.html, the teacher's results page, as one file: built by the native
# build (installed) and the web build (beside the page). exercises.js, the
# program's table of exercises for the pages, is written here for both.
set(ALGO_EXERCISES_JS ${CMAKE_BINARY_DIR}/exercises.js)
add_custom_command(
  OUTPUT ${ALGO_EXERCISES_JS}
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:exercise_table> ${ALGO_EXERCISES_JS}
  DEPENDS exercise_table
  COMMENT "Writing exercises.js"
  VERBATIM)
set(ALGO_RESULTS_SOURCES ${CMAKE_CURRENT_LIST_DIR}/results.html ${CMAKE_CURRENT_LIST_DIR}/results.css
                         ${CMAKE_CURRENT_LIST_DIR}/results.js ${CMAKE_CURRENT_LIST_DIR}/results_table.js
                         ${CMAKE_CURRENT_LIST_DIR}/journal.js ${ALGO_EXERCISES_JS})
set(ALGO_RESULTS_PAGE ${CMAKE_BINARY_DIR}/results.html)
add_custom_command(
  OUTPUT ${ALGO_RESULTS_PAGE}
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_CURRENT_LIST_DIR}/results.html -DOUT=${ALGO_RESULTS_PAGE}
          -DGENERATED=${CMAKE_BINARY_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/inline.cmake
  DEPENDS ${ALGO_RESULTS_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/inline.cmake
  COMMENT "Writing results.html"
  VERBATIM)
add_custom_target(results_page ALL DEPENDS ${ALGO_RESULTS_PAGE})
