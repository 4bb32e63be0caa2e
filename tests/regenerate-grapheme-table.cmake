# Regenerates the grapheme property table into OUT and compares it with the committed file.
execute_process(COMMAND ${PYTHON} ${SOURCE}/tools/gen_grapheme.py --out ${OUT}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tools/gen_grapheme.py failed (is unicode-data installed?)")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${SOURCE}/engine/src/grapheme_table.inc
                RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "engine/src/grapheme_table.inc is not what tools/gen_grapheme.py makes: regenerate it")
endif()
