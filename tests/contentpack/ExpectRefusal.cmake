# Runs contentpack on a level table it must refuse: it has to fail, say MESSAGE on stderr and leave
# no output behind.
#   cmake -DCONTENTPACK=… -DLEVELS=… -DDAILY=… -DOUT=… -DMESSAGE=… -P ExpectRefusal.cmake
file(REMOVE "${OUT}")
execute_process(COMMAND "${CONTENTPACK}" puzzles "${LEVELS}" "${DAILY}" "${OUT}"
  RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
if(status EQUAL 0)
  message(FATAL_ERROR "contentpack packed ${LEVELS}")
endif()
string(FIND "${errors}" "${MESSAGE}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "expected \"${MESSAGE}\", got: ${errors}")
endif()
if(EXISTS "${OUT}")
  message(FATAL_ERROR "contentpack wrote ${OUT} all the same")
endif()
