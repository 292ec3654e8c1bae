# The browser build, configured by scripts/build-web.sh under emcmake: the Qt-free core and the
# command-line program as WebAssembly. KESTA_WEB_DEPS is the folder scripts/web-deps.sh made,
# with SQLCipher, libtomcrypt, libzip and zlib built for WebAssembly from Debian's sources.
if(NOT KESTA_WEB_DEPS OR NOT EXISTS "${KESTA_WEB_DEPS}/lib/libsqlcipher.a")
  message(FATAL_ERROR "KESTA_WEB_DEPS must name the folder scripts/web-deps.sh printed")
endif()

# Debian's emcc runs node scripts at link time that need Debian's node modules (acorn).
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# C++ exceptions as WebAssembly's own instructions: smaller and faster than emulating them in JS.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

add_library(PkgConfig::SQLCIPHER INTERFACE IMPORTED)
set_target_properties(PkgConfig::SQLCIPHER PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${KESTA_WEB_DEPS}/include"
  INTERFACE_LINK_LIBRARIES "${KESTA_WEB_DEPS}/lib/libsqlcipher.a;${KESTA_WEB_DEPS}/lib/libtomcrypt.a")
add_library(PkgConfig::LIBZIP INTERFACE IMPORTED)
set_target_properties(PkgConfig::LIBZIP PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${KESTA_WEB_DEPS}/include"
  INTERFACE_LINK_LIBRARIES "${KESTA_WEB_DEPS}/lib/libzip.a;${KESTA_WEB_DEPS}/lib/libz.a")

# nlohmann/json is header-only; the system's include folder itself must stay out of the way of
# emscripten's C library, so only its folder is made visible.
set(KESTA_WEB_JSON_INCLUDE "${CMAKE_BINARY_DIR}/json-include")
file(MAKE_DIRECTORY "${KESTA_WEB_JSON_INCLUDE}")
file(CREATE_LINK /usr/include/nlohmann "${KESTA_WEB_JSON_INCLUDE}/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${KESTA_WEB_JSON_INCLUDE}")

set(KESTA_DATA_DIR "${CMAKE_SOURCE_DIR}/data")
add_subdirectory(src)
