# nlohmann/json for the Emscripten build: Debian's header-only package, seen through a folder that
# holds only its headers, so the compiler never mixes the host's C library headers into the build.
set(SNAKE_JSON_HEADERS "/usr/include/nlohmann" CACHE PATH "Debian's nlohmann/json headers")
if(NOT EXISTS ${SNAKE_JSON_HEADERS}/json.hpp)
  message(FATAL_ERROR "${SNAKE_JSON_HEADERS}/json.hpp not found: install nlohmann-json3-dev")
endif()
set(SNAKE_JSON_STAGE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${SNAKE_JSON_STAGE})
if(NOT EXISTS ${SNAKE_JSON_STAGE}/nlohmann)
  file(CREATE_LINK ${SNAKE_JSON_HEADERS} ${SNAKE_JSON_STAGE}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${SNAKE_JSON_STAGE})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
