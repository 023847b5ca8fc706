# The pages' scripts: ES modules, each page's entry bundled and minified by
# esbuild into ${CMAKE_BINARY_DIR}/bundles/. The web build takes the npm
# package's esbuild (web.sh installs it), the native build, which makes
# results.html without node, Debian's where that is the only one.
find_program(ALGO_ESBUILD esbuild HINTS ${PROJECT_SOURCE_DIR}/node_modules/.bin
             NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(ALGO_BUNDLES ${CMAKE_BINARY_DIR}/bundles)
# The program's tables as modules, which the pages import by these names:
# 'algo-exercises' (exercises.js, the table of exercises) and 'algo-journal'
# (journal_table.js, the journal's CSV).
set(ALGO_EXERCISES_JS ${CMAKE_BINARY_DIR}/exercises.js)
set(ALGO_JOURNAL_JS ${CMAKE_BINARY_DIR}/journal_table.js)
add_custom_command(
  OUTPUT ${ALGO_EXERCISES_JS}
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:exercise_table> ${ALGO_EXERCISES_JS}
  DEPENDS exercise_table
  COMMENT "Writing exercises.js"
  VERBATIM)
add_custom_command(
  OUTPUT ${ALGO_JOURNAL_JS}
  COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:journal_table> ${ALGO_JOURNAL_JS}
  DEPENDS journal_table
  COMMENT "Writing journal_table.js"
  VERBATIM)
# The pages' tests under node import them through tests/web/generated.mjs.
add_custom_target(algo_page_tables ALL DEPENDS ${ALGO_EXERCISES_JS} ${ALGO_JOURNAL_JS})
file(GLOB_RECURSE ALGO_PAGE_MODULES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.js)

# algo_bundle(NAME ENTRY): ${ALGO_BUNDLES}/NAME, the entry with what it imports.
function(algo_bundle name entry)
  add_custom_command(
    OUTPUT ${ALGO_BUNDLES}/${name}
    COMMAND ${ALGO_ESBUILD} ${entry} --bundle --minify --format=iife --charset=utf8
            --legal-comments=none --log-level=warning
            --alias:algo-exercises=${ALGO_EXERCISES_JS} --alias:algo-journal=${ALGO_JOURNAL_JS}
            --outfile=${ALGO_BUNDLES}/${name}
    DEPENDS ${ALGO_PAGE_MODULES} ${ALGO_EXERCISES_JS} ${ALGO_JOURNAL_JS}
    COMMENT "Bundling ${name}"
    VERBATIM)
endfunction()
