# Writes an HTML page as one self-contained file: its style sheets and
# scripts from the same folder (or, made by the build, from GENERATED) put
# inline.
#   cmake -DIN=page.html -DOUT=one-file.html [-DGENERATED=DIR] -P inline.cmake
get_filename_component(dir ${IN} DIRECTORY)
file(READ ${IN} html)
string(REGEX MATCHALL "<link rel=\"stylesheet\" href=\"[^\"]+\">|<script src=\"[^\"]+\"></script>"
       tags "${html}")
foreach(tag IN LISTS tags)
  string(REGEX REPLACE ".*(href|src)=\"([^\"]+)\".*" "\\2" name "${tag}")
  set(path ${dir}/${name})
  if(NOT EXISTS ${path} AND DEFINED GENERATED)
    set(path ${GENERATED}/${name})
  endif()
  file(READ ${path} text)
  if(tag MATCHES "^<link")
    set(text "<style>\n${text}</style>")
  else()
    # A script's text must not close its own element.
    string(REPLACE "</script" "<\\/script" text "${text}")
    set(text "<script>\n${text}</script>")
  endif()
  string(REPLACE "${tag}" "${text}" html "${html}")
endforeach()
file(WRITE ${OUT} "${html}")
