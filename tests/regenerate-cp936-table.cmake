# Regenerates the CP936 code table into OUT and compares it with the committed file.
execute_process(COMMAND ${PYTHON} ${SOURCE}/tools/gen_cp936.py --out ${OUT}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tools/gen_cp936.py failed (it needs glibc's iconv and its CP936 module)")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${SOURCE}/engine/src/cp936_table.inc
                RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "engine/src/cp936_table.inc is not what tools/gen_cp936.py makes: regenerate it")
endif()
