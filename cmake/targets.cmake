# The game's libraries and the test suites of the portable code come twice in the native build: as
# they ship, and once more under AddressSanitizer and UBSan for the tests. These keep the two in step.

# Each library of the list, by its sanitized twin where it has one.
function(lexorb_sanitized_links out)
  set(links)
  foreach(library IN LISTS ARGN)
    if(TARGET ${library}_sanitized)
      list(APPEND links ${library}_sanitized)
    else()
      list(APPEND links ${library})
    endif()
  endforeach()
  set(${out} ${links} PARENT_SCOPE)
endfunction()

# In the page's release build, the target's own code is optimised for size; elsewhere nothing changes.
function(lexorb_size_first target)
  if(EMSCRIPTEN)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Oz>)
  endif()
endfunction()

# The same for single files of a library that otherwise runs all the time (the save record's reading
# and writing in the core, the debug hooks' pictures of the board). Call it where the library is made.
function(lexorb_size_first_sources)
  if(EMSCRIPTEN)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS $<$<CONFIG:Release>:-Oz>)
  endif()
endfunction()

# lexorb_game_library(<name> [SIZE_FIRST] SOURCES <files...> [LINKS <libraries...>])
# SIZE_FIRST marks code that runs once in a while (markup, records, the meta layer's rules), never
# per frame, per move or per sound buffer: in the page's release build it is optimised for size
# (-Oz), which takes about a sixth off the wasm every player downloads and costs nothing anyone can
# see. The code that runs all the time (core, board, controller, sound, effect, pictures) stays -O3.
function(lexorb_game_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SIZE_FIRST" "" "SOURCES;LINKS")
  add_library(${name} STATIC ${arg_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${arg_LINKS})
  if(arg_SIZE_FIRST)
    lexorb_size_first(${name})
  endif()
  if(NOT EMSCRIPTEN AND LEXORB_SANITIZE_TESTS)
    lexorb_sanitized_links(links ${arg_LINKS})
    add_library(${name}_sanitized STATIC ${arg_SOURCES})
    target_include_directories(${name}_sanitized PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name}_sanitized PUBLIC ${links})
    target_compile_options(${name}_sanitized PUBLIC ${LEXORB_SANITIZER_FLAGS} ${LEXORB_SANITIZED_OPTIMIZATION})
    target_link_options(${name}_sanitized PUBLIC ${LEXORB_SANITIZER_FLAGS})
  endif()
endfunction()

# Natively each test program reads googletest's and nlohmann/json's headers once, precompiled, instead
# of once per file: together about two seconds of every test file's compile. The wasm build reads them
# as written, which also keeps every test file's own includes honest.
function(lexorb_test_headers target)
  if(NOT EMSCRIPTEN)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <nlohmann/json.hpp>)
  endif()
endfunction()

# lexorb_test_suite(<name> SOURCES <files...> LINKS <libraries...> [SANITIZED_ARGS <arguments...>])
# The test <name> runs <name>_tests, natively and (in the wasm build) under node; natively the test
# <name>_sanitized runs the same sources against the sanitized twins, with SANITIZED_ARGS.
function(lexorb_test_suite name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS;SANITIZED_ARGS")
  add_executable(${name}_tests ${arg_SOURCES})
  target_link_libraries(${name}_tests PRIVATE ${arg_LINKS} ${lexorbGtest})
  if(EMSCRIPTEN)
    target_link_options(${name}_tests PRIVATE -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1 -sNODERAWFS=0)
  endif()
  lexorb_test_headers(${name}_tests)
  add_test(NAME ${name} COMMAND ${name}_tests)
  if(NOT EMSCRIPTEN AND LEXORB_SANITIZE_TESTS)
    lexorb_sanitized_links(links ${arg_LINKS})
    add_executable(${name}_tests_sanitized ${arg_SOURCES})
    target_link_libraries(${name}_tests_sanitized PRIVATE ${links} ${lexorbGtest})
    lexorb_test_headers(${name}_tests_sanitized)
    add_test(NAME ${name}_sanitized COMMAND ${name}_tests_sanitized ${arg_SANITIZED_ARGS})
  endif()
endfunction()
