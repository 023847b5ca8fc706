# results.html, the teacher's results page, as one file: built by the native
# build (installed) and the web build (beside the page).
include(${CMAKE_CURRENT_LIST_DIR}/bundle.cmake)
algo_bundle(results.js ${CMAKE_CURRENT_LIST_DIR}/results.js)
set(ALGO_RESULTS_PAGE ${CMAKE_BINARY_DIR}/results.html)
add_custom_command(
  OUTPUT ${ALGO_RESULTS_PAGE}
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_CURRENT_LIST_DIR}/results.html -DOUT=${ALGO_RESULTS_PAGE}
          -DGENERATED=${ALGO_BUNDLES} -P ${CMAKE_CURRENT_LIST_DIR}/inline.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/results.html ${CMAKE_CURRENT_LIST_DIR}/results.css
          ${ALGO_BUNDLES}/results.js ${CMAKE_CURRENT_LIST_DIR}/inline.cmake
  COMMENT "Writing results.html"
  VERBATIM)
add_custom_target(results_page ALL DEPENDS ${ALGO_RESULTS_PAGE})
