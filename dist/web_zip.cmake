# Stages and zips the browser package (target web_zip): NAME/ holds the
# PRODUCTS of WEB_DIR, docs/ the guide's pages, PDF and pictures from
# DOCS_DIR, examples/ the EXAMPLES.
get_filename_component(out ${ZIP} DIRECTORY)
set(stage ${out}/web-zip)
file(REMOVE_RECURSE ${stage})
file(REMOVE ${ZIP})
set(top ${stage}/${NAME})
foreach(product ${PRODUCTS})
  string(REGEX REPLACE "/$" "" product ${product})  # a folder as itself, not its contents
  if(EXISTS ${WEB_DIR}/${product})
    file(COPY ${WEB_DIR}/${product} DESTINATION ${top})
  endif()
endforeach()
file(GLOB docs ${DOCS_DIR}/*.html ${DOCS_DIR}/*.pdf)
if(NOT docs)
  message(FATAL_ERROR "no guide pages in ${DOCS_DIR}")
endif()
file(COPY ${docs} ${DOCS_DIR}/guide DESTINATION ${top}/docs)
file(COPY ${EXAMPLES} DESTINATION ${top}/examples)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${NAME}
                WORKING_DIRECTORY ${stage} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot write ${ZIP}")
endif()
