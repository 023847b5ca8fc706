# Turns one Markdown document of docs/ into an HTML page for reading and
# printing: cmake -DCMARK=... -DMD=guide.ru.md -DCSS=print.css -DOUT=guide.ru.html -P html_page.cmake
# Links between the documents (NAME.ru.md) become links between the pages.
execute_process(COMMAND ${CMARK} --extension table --extension autolink ${MD}
                OUTPUT_VARIABLE body RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmark-gfm failed on ${MD}")
endif()
string(REGEX REPLACE "href=\"([a-z]+)\\.ru\\.md" "href=\"\\1.ru.html" body "${body}")
# Headings get the ids that the Markdown's links (#как-запустить-программу)
# expect, as GitHub makes them: lower case, punctuation left out, spaces as -
# (whole letters, pair by pair: CMake's own lower case knows only ASCII.)
set(upper А Б В Г Д Е Ё Ж З И Й К Л М Н О П Р С Т У Ф Х Ц Ч Ш Щ Ъ Ы Ь Э Ю Я)
set(lower а б в г д е ё ж з и й к л м н о п р с т у ф х ц ч ш щ ъ ы ь э ю я)
# Quotes as themselves: the headings become a list, which ";" would split.
string(REPLACE "&quot;" "\"" body "${body}")
string(REGEX MATCHALL "<h[23]>[^<]*</h[23]>" headings "${body}")
foreach(heading ${headings})
  string(REGEX REPLACE "^<h([23])>([^<]*)</h[23]>$" "\\1" level "${heading}")
  string(REGEX REPLACE "^<h[23]>([^<]*)</h[23]>$" "\\1" text "${heading}")
  set(id "${text}")
  foreach(i RANGE 32)
    list(GET upper ${i} u)
    list(GET lower ${i} l)
    string(REPLACE "${u}" "${l}" id "${id}")
  endforeach()
  string(REGEX REPLACE "[.,:;!?()\"]" "" id "${id}")
  foreach(mark « »)  # not in the class above: a regex sees their bytes one by one
    string(REPLACE "${mark}" "" id "${id}")
  endforeach()
  string(REPLACE " " "-" id "${id}")
  string(REPLACE "${heading}" "<h${level} id=\"${id}\">${text}</h${level}>" body "${body}")
endforeach()
string(REGEX MATCH "<h1>[^<]*</h1>" h1 "${body}")
string(REGEX REPLACE "</?h1>" "" title "${h1}")
file(READ ${CSS} style)
file(WRITE ${OUT} "<!DOCTYPE html>
<html lang=\"ru\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>${title}</title>
<style>
${style}</style>
</head>
<body>
${body}</body>
</html>
")
