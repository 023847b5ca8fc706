# The six background pictures, compiled by tools/picc into algo.res in the
# build folder, where the program runs. The order is the picture number.
set(ALGO_PICTURES
  ${CMAKE_CURRENT_LIST_DIR}/matching.pic        # 0: Часть 3 and Часть 4
  ${CMAKE_CURRENT_LIST_DIR}/series.pic          # 1: Часть 2
  ${CMAKE_CURRENT_LIST_DIR}/ordering.pic        # 2: Часть 1
  ${CMAKE_CURRENT_LIST_DIR}/flow_build.pic      # 3: Часть 5
  ${CMAKE_CURRENT_LIST_DIR}/flow_read.pic       # 4: Часть 6
  ${CMAKE_CURRENT_LIST_DIR}/menu.pic            # 5: the main menu
)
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
