# The six background pictures, compiled by tools/picc into algo.res in the
# build folder, where the program runs. Picture N is <name>.pic for the N-th
# enumerator of ScreenId in src/assets/screen_ids.h, the program's own list.
set(ALGO_SCREEN_IDS ${CMAKE_CURRENT_LIST_DIR}/../screen_ids.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ALGO_SCREEN_IDS})
file(READ ${ALGO_SCREEN_IDS} screen_ids_text)
if(NOT screen_ids_text MATCHES "enum class ScreenId[^{]*{([^}]*)}")
  message(FATAL_ERROR "${ALGO_SCREEN_IDS}: no enum class ScreenId")
endif()
string(REGEX REPLACE "//[^\n]*" "" screen_names "${CMAKE_MATCH_1}")
string(REGEX REPLACE "[ \t\r\n]" "" screen_names "${screen_names}")
string(REPLACE "," ";" screen_names "${screen_names}")
list(REMOVE_ITEM screen_names "")
set(ALGO_PICTURES "")
foreach(name IN LISTS screen_names)
  string(TOLOWER "${name}" stem)
  if(NOT name MATCHES "^[A-Z_]+$" OR NOT EXISTS ${CMAKE_CURRENT_LIST_DIR}/${stem}.pic)
    message(FATAL_ERROR "${ALGO_SCREEN_IDS}: ScreenId ${name} needs pictures/${stem}.pic "
                        "(and no explicit value)")
  endif()
  list(APPEND ALGO_PICTURES ${CMAKE_CURRENT_LIST_DIR}/${stem}.pic)
endforeach()
file(GLOB ALGO_PICTURE_PARTS ${CMAKE_CURRENT_LIST_DIR}/*.pic)
set(ALGO_PALETTE_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../palette.txt)

add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/algo.res
  COMMAND picc --out ${CMAKE_BINARY_DIR}/algo.res ${ALGO_PICTURES}
  DEPENDS picc ${ALGO_PICTURE_PARTS}
  COMMENT "Compiling the background pictures into algo.res"
  VERBATIM)
add_custom_target(algo_res ALL DEPENDS ${CMAKE_BINARY_DIR}/algo.res)

# Maintainer command: the pictures as PNG, three times enlarged.
add_custom_target(picture_preview
  COMMAND picc --palette ${ALGO_PALETTE_SOURCE} --preview ${CMAKE_BINARY_DIR}/picture-preview
          --scale 3 ${ALGO_PICTURES}
  DEPENDS picc ${ALGO_PICTURE_PARTS} ${ALGO_PALETTE_SOURCE}
  COMMENT "Writing picture previews to picture-preview/"
  VERBATIM)
