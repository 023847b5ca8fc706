# FIXED_PALETTE, compiled from palette.txt by tools/palettec.
set(ALGO_PALETTE_SOURCE ${CMAKE_CURRENT_LIST_DIR}/palette.txt)
set(ALGO_PALETTE_OUTPUT ${ALGO_GENERATED_DIR}/fixed_palette.cpp)
add_custom_command(
  OUTPUT ${ALGO_PALETTE_OUTPUT}
  COMMAND palettec ${ALGO_PALETTE_SOURCE} ${ALGO_PALETTE_OUTPUT}
  DEPENDS palettec ${ALGO_PALETTE_SOURCE}
  COMMENT "Compiling the palette"
  VERBATIM)
# The image compiler draws its preview sheets with the same palette.
add_custom_target(algo_palette_source DEPENDS ${ALGO_PALETTE_OUTPUT})
list(APPEND ALGO_ASSET_SOURCES ${ALGO_PALETTE_OUTPUT})
