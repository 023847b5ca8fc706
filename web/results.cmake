# results.html, the teacher's results page, as one file: built by the native
# build (installed) and the web build (beside the page).
set(ALGO_RESULTS_SOURCES ${CMAKE_CURRENT_LIST_DIR}/results.html ${CMAKE_CURRENT_LIST_DIR}/results.css
                         ${CMAKE_CURRENT_LIST_DIR}/results.js ${CMAKE_CURRENT_LIST_DIR}/results_table.js
                         ${CMAKE_CURRENT_LIST_DIR}/journal.js)
set(ALGO_RESULTS_PAGE ${CMAKE_BINARY_DIR}/results.html)
add_custom_command(
  OUTPUT ${ALGO_RESULTS_PAGE}
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_CURRENT_LIST_DIR}/results.html -DOUT=${ALGO_RESULTS_PAGE}
          -P ${CMAKE_CURRENT_LIST_DIR}/inline.cmake
  DEPENDS ${ALGO_RESULTS_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/inline.cmake
  COMMENT "Writing results.html"
  VERBATIM)
add_custom_target(results_page ALL DEPENDS ${ALGO_RESULTS_PAGE})
