# kesta-core.js: the core's C API (src/api) as one module for the browser page. Every function
# the API's headers declare (kesta_*) is exported, with malloc/free and the heap views a page
# needs to pass texts and bytes.
file(GLOB KESTA_API_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/api/*.cpp)
file(GLOB KESTA_API_HEADERS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/api/*.h)
set(KESTA_API_EXPORTS _malloc _free)
foreach(header ${KESTA_API_HEADERS})
  file(READ ${header} text)
  string(REGEX MATCHALL "[ *]kesta_[a-z0-9_]+\\(" found "${text}")
  foreach(f ${found})
    string(REGEX REPLACE "^[ *](kesta_[a-z0-9_]+)\\($" "_\\1" name "${f}")
    list(APPEND KESTA_API_EXPORTS ${name})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES KESTA_API_EXPORTS)
string(REPLACE ";" "," KESTA_API_EXPORT_LIST "${KESTA_API_EXPORTS}")

add_executable(kesta-core-module ${KESTA_API_SOURCES})
target_link_libraries(kesta-core-module PRIVATE kesta-core)
target_include_directories(kesta-core-module PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_options(kesta-core-module PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createKestaCore -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web,worker,node
  -sEXPORTED_FUNCTIONS=${KESTA_API_EXPORT_LIST}
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8,getValue,setValue,FS,addFunction,removeFunction
  -sALLOW_TABLE_GROWTH=1)
set_target_properties(kesta-core-module PROPERTIES OUTPUT_NAME kesta-core SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
