# Reruns levelgen into OUT and compares both tables with the committed ones, byte for byte.
execute_process(
    COMMAND "${LEVELGEN}" --words "${WORDS}" --scowl "${SCOWL}" --out "${OUT}"
    RESULT_VARIABLE status
    OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "levelgen failed (${status})")
endif()
foreach(table levels.json daily.json)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/${table}" "${COMMITTED}/${table}"
        RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "content/puzzles/${table} is not what levelgen writes now; rerun it")
    endif()
endforeach()
message(STATUS "both tables match the generator")
