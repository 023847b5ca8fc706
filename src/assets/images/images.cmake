# The stored images, compiled from the .img sources in this folder by tools/imagec.
file(GLOB ALGO_IMAGE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.img)
list(SORT ALGO_IMAGE_SOURCES)
set(ALGO_IMAGES_OUTPUT ${ALGO_GENERATED_DIR}/stored_images.cpp)
add_custom_command(
  OUTPUT ${ALGO_IMAGES_OUTPUT}
  COMMAND imagec -o ${ALGO_IMAGES_OUTPUT} ${ALGO_IMAGE_SOURCES}
  DEPENDS imagec ${ALGO_IMAGE_SOURCES}
  COMMENT "Compiling the stored images"
  VERBATIM)
list(APPEND ALGO_ASSET_SOURCES ${ALGO_IMAGES_OUTPUT})

# Maintainer command: a contact sheet of every image (image_preview.png) and the
# images on the exercise screens with their texts (image_samples.png), in the
# build folder.
add_custom_target(image_preview
  COMMAND imagec --preview ${CMAKE_BINARY_DIR}/image_preview.png ${ALGO_IMAGE_SOURCES}
  COMMAND image_samples ${CMAKE_BINARY_DIR}/algo.res ${CMAKE_BINARY_DIR}/image_samples.png
  DEPENDS imagec image_samples algo_res ${ALGO_IMAGE_SOURCES}
  COMMENT "Writing image_preview.png and image_samples.png"
  VERBATIM)
