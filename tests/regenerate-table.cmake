# Reruns a generator of committed data into OUT and compares the result with the committed file.
#   cmake -DPYTHON=... -DSOURCE=<tree> -DGENERATOR=tools/gen_X.py -DCOMMITTED=engine/src/X.inc
#         -DNEEDS="what the generator reads" -DOUT=<file> -P regenerate-table.cmake
execute_process(COMMAND ${PYTHON} ${SOURCE}/${GENERATOR} --out ${OUT}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (it needs ${NEEDS})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${SOURCE}/${COMMITTED}
                RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "${COMMITTED} is not what ${GENERATOR} makes: regenerate it")
endif()
