# Plays one example script as a teacher would (test guide_example_NAME): it
# must end normally or wait for the keyboard at its end (124), with nothing
# said on standard error (a shot never taken is named there).
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${ALGO} --headless --clock 09:00:00 --keys ${SCRIPT} --shots ${OUT}
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT (rc EQUAL 0 OR rc EQUAL 124) OR NOT err STREQUAL "")
  message(FATAL_ERROR "${SCRIPT}: exit ${rc}\n${err}")
endif()
