# nlohmann/json, which the records are read and written with. Natively the package's own CMake config;
# for the page a folder that holds only a link to its headers, so the wasm build never searches the
# host's /usr/include. Either way the target is nlohmann_json::nlohmann_json.
if(EMSCRIPTEN)
  set(LEXORB_NLOHMANN_HEADERS "/usr/include/nlohmann" CACHE PATH "The nlohmann/json header folder")
  if(NOT EXISTS "${LEXORB_NLOHMANN_HEADERS}/json.hpp")
    message(FATAL_ERROR "nlohmann/json is missing: ${LEXORB_NLOHMANN_HEADERS}/json.hpp")
  endif()
  set(lexorbJsonInclude "${CMAKE_BINARY_DIR}/json-include")
  file(MAKE_DIRECTORY "${lexorbJsonInclude}")
  file(CREATE_LINK "${LEXORB_NLOHMANN_HEADERS}" "${lexorbJsonInclude}/nlohmann" SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${lexorbJsonInclude}")
else()
  find_package(nlohmann_json 3 REQUIRED)
endif()
