# The built-in stroked font, compiled from glyphs.txt by tools/fontc. The build
# also leaves the font's bytes in main_font.bin, to be checked or reused as a file.
set(ALGO_FONT_SOURCE ${CMAKE_CURRENT_LIST_DIR}/glyphs.txt)
set(ALGO_FONT_OUTPUT ${ALGO_GENERATED_DIR}/main_font.cpp)
set(ALGO_FONT_FILE ${CMAKE_BINARY_DIR}/main_font.bin)
add_custom_command(
  OUTPUT ${ALGO_FONT_OUTPUT} ${ALGO_FONT_FILE}
  COMMAND fontc ${ALGO_FONT_SOURCE} ${ALGO_FONT_OUTPUT} ${ALGO_FONT_FILE}
  DEPENDS fontc ${ALGO_FONT_SOURCE}
  COMMENT "Compiling the stroked font"
  VERBATIM)
list(APPEND ALGO_ASSET_SOURCES ${ALGO_FONT_OUTPUT})
