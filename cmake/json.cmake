# The JSON libraries. nlohmann/json reads and writes the records and documents; RapidJSON's streaming
# reader loads the meta record, which is read at every start and where a document tree costs several
# times the reading itself. Natively nlohmann's own CMake config and RapidJSON's headers where the
# compiler finds them; for the page a folder that holds only links to their header folders, so the
# wasm build never searches the host's /usr/include. Either way the targets are
# nlohmann_json::nlohmann_json and lexorb_rapidjson.
set(LEXORB_RAPIDJSON_HEADERS "/usr/include/rapidjson" CACHE PATH "The RapidJSON header folder")
if(NOT EXISTS "${LEXORB_RAPIDJSON_HEADERS}/reader.h")
  message(FATAL_ERROR "RapidJSON is missing: ${LEXORB_RAPIDJSON_HEADERS}/reader.h")
endif()
add_library(lexorb_rapidjson INTERFACE IMPORTED)

if(EMSCRIPTEN)
  set(LEXORB_NLOHMANN_HEADERS "/usr/include/nlohmann" CACHE PATH "The nlohmann/json header folder")
  if(NOT EXISTS "${LEXORB_NLOHMANN_HEADERS}/json.hpp")
    message(FATAL_ERROR "nlohmann/json is missing: ${LEXORB_NLOHMANN_HEADERS}/json.hpp")
  endif()
  set(lexorbJsonInclude "${CMAKE_BINARY_DIR}/json-include")
  file(MAKE_DIRECTORY "${lexorbJsonInclude}")
  file(CREATE_LINK "${LEXORB_NLOHMANN_HEADERS}" "${lexorbJsonInclude}/nlohmann" SYMBOLIC)
  file(CREATE_LINK "${LEXORB_RAPIDJSON_HEADERS}" "${lexorbJsonInclude}/rapidjson" SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${lexorbJsonInclude}")
  target_include_directories(lexorb_rapidjson SYSTEM INTERFACE "${lexorbJsonInclude}")
else()
  find_package(nlohmann_json 3 REQUIRED)
  get_filename_component(lexorbRapidJsonParent "${LEXORB_RAPIDJSON_HEADERS}" DIRECTORY)
  target_include_directories(lexorb_rapidjson SYSTEM INTERFACE "${lexorbRapidJsonParent}")
endif()
