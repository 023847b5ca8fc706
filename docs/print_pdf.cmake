# Prints one page of docs to PDF with headless Chromium (ALGO_GUIDE_PDF):
# cmake -DCHROMIUM=... -DHTML=guide.ru.html -DPDF=guide.ru.pdf -P print_pdf.cmake
# Chromium's chatter is shown only when no PDF comes out.
set(profile ${PDF}.profile)
file(REMOVE_RECURSE ${profile})
file(REMOVE ${PDF})
execute_process(
  COMMAND timeout 120 ${CHROMIUM} --headless --no-sandbox --disable-gpu --user-data-dir=${profile}
          --no-pdf-header-footer --print-to-pdf=${PDF} file://${HTML}
  RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
file(REMOVE_RECURSE ${profile})
if(NOT rc EQUAL 0 OR NOT EXISTS ${PDF})
  message(FATAL_ERROR "chromium could not print ${HTML} (${rc}):\n${log}")
endif()
