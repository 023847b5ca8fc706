# Turns one Markdown document of docs/ into an HTML page for reading and
# printing: cmake -DCMARK=... -DMD=guide.ru.md -DCSS=print.css -DOUT=guide.ru.html -P html_page.cmake
# Links between the documents (NAME.ru.md) become links between the pages.
execute_process(COMMAND ${CMARK} --extension table --extension autolink ${MD}
                OUTPUT_VARIABLE body RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmark-gfm failed on ${MD}")
endif()
string(REGEX REPLACE "href=\"([a-z]+)\\.ru\\.md" "href=\"\\1.ru.html" body "${body}")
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
