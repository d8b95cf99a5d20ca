# The tool run with a coverage floor no list can meet (every word and more) must fail and write no
# asset: what fails the build must not be left behind for the next step to pick up. A met floor, the
# same run otherwise, writes it.
#   cmake -DMEANINGS=… -DWORDNET=… -DWORDS=… -DLEVELS=… -DDAILY=… -DOUT=… -P checkFloorWritesNothing.cmake
file(REMOVE "${OUT}")
execute_process(COMMAND "${MEANINGS}" "${WORDNET}" "${WORDS}" "${LEVELS}" "${DAILY}" "${OUT}" --floor 1.01 1.01
    RESULT_VARIABLE refused OUTPUT_QUIET ERROR_VARIABLE refusal)
if(refused EQUAL 0)
    message(FATAL_ERROR "a floor above every share passed")
endif()
if(NOT refusal MATCHES "coverage below the floor")
    message(FATAL_ERROR "refused for another reason: ${refusal}")
endif()
if(EXISTS "${OUT}")
    message(FATAL_ERROR "the refused asset was written to ${OUT}")
endif()
execute_process(COMMAND "${MEANINGS}" "${WORDNET}" "${WORDS}" "${LEVELS}" "${DAILY}" "${OUT}" --floor 0 0
    RESULT_VARIABLE met OUTPUT_QUIET)
if(NOT met EQUAL 0 OR NOT EXISTS "${OUT}")
    message(FATAL_ERROR "a met floor did not write the asset (exit ${met})")
endif()
file(REMOVE "${OUT}")
