# Included from src/CMakeLists.txt in the browser build, after kesta-core.

# kesta-cli.js: the command-line program on the same core, for node. The real file system
# (NODERAWFS) gives it the same paths as the native program; its host script (node-host.js)
# reads the module through fs, hands over the environment and derives keys with node's crypto.
file(GLOB KESTA_WEB_CLI_SOURCES CONFIGURE_DEPENDS app/cli/*.cpp)
list(FILTER KESTA_WEB_CLI_SOURCES EXCLUDE REGEX "/app/cli/(PdfOutput|PaintingApp)\\.cpp$")
add_executable(kesta-cli ${KESTA_WEB_CLI_SOURCES})
target_link_libraries(kesta-cli PRIVATE kesta-core)
target_include_directories(kesta-cli PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
set(KESTA_WEB_NODE_HOST "${CMAKE_CURRENT_SOURCE_DIR}/app/cli/node-host.js")
target_link_options(kesta-cli PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  "SHELL:--pre-js ${KESTA_WEB_NODE_HOST}")
set_target_properties(kesta-cli PROPERTIES SUFFIX ".js" LINK_DEPENDS "${KESTA_WEB_NODE_HOST}"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

# kesta-core.js: the core's C API for the browser page. The API lives in src/api; the module is
# made once that folder exists, with its exported functions listed in src/api/exports.txt.
if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/api")
  include(${PROJECT_SOURCE_DIR}/cmake/WebApi.cmake)
endif()

# The in-process timings of bench/web for scripts/bench-web.sh, on node like kesta-cli.js.
add_executable(kesta-core-timings ${PROJECT_SOURCE_DIR}/bench/web/CoreTimings.cpp)
target_link_libraries(kesta-core-timings PRIVATE kesta-core)
target_link_options(kesta-core-timings PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  "SHELL:--pre-js ${KESTA_WEB_NODE_HOST}")
set_target_properties(kesta-core-timings PROPERTIES SUFFIX ".js" LINK_DEPENDS "${KESTA_WEB_NODE_HOST}"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
