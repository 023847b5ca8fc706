# zlib for the WebAssembly build: emscripten's own zlib port cannot be
# fetched here, and the program and the build tools need only the few calls
# that write PNGs (crc32, compressBound, compress2). Their declarations come from the
# machine's zlib headers (zlib1g-dev), their bodies from web/zlib_node.js,
# which hands them to node's zlib: shots are written by headless runs under
# node, or stored unpacked in a page. web.sh names the folder of those headers.
if(NOT EXISTS "${ALGO_HOST_ZLIB_INCLUDE}/zlib.h")
  message(FATAL_ERROR "ALGO_HOST_ZLIB_INCLUDE: the folder of the machine's zlib.h (see web.sh)")
endif()
set(zlib_headers ${CMAKE_BINARY_DIR}/zlib-include)
foreach(header zlib.h zconf.h)
  configure_file(${ALGO_HOST_ZLIB_INCLUDE}/${header} ${zlib_headers}/${header} COPYONLY)
endforeach()
add_library(ZLIB::ZLIB INTERFACE IMPORTED)
set_target_properties(ZLIB::ZLIB PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${zlib_headers}
  INTERFACE_LINK_OPTIONS "--js-library=${CMAKE_CURRENT_LIST_DIR}/zlib_node.js")
