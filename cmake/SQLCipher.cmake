# Builds SQLCipher's amalgamation from Debian's verified source tarball (fetched by
# scripts/install-deps.sh into the cache folder) and compiles it as a static,
# position-independent library. The amalgamation is generated once per cache folder.

set(NELVO_CACHE_DIR "$ENV{HOME}/.cache/nelvotrix" CACHE PATH "Folder holding the SQLCipher source tarball")
if(DEFINED ENV{NELVOTRIX_CACHE})
  set(NELVO_CACHE_DIR "$ENV{NELVOTRIX_CACHE}")
endif()

file(GLOB _nelvo_sqlcipher_tar "${NELVO_CACHE_DIR}/sqlcipher_*.orig.tar.*")
if(NOT _nelvo_sqlcipher_tar)
  message(FATAL_ERROR "No SQLCipher source tarball in ${NELVO_CACHE_DIR}: run scripts/install-deps.sh first")
endif()
list(GET _nelvo_sqlcipher_tar 0 _nelvo_sqlcipher_tar)
get_filename_component(_nelvo_tar_name "${_nelvo_sqlcipher_tar}" NAME)
string(REGEX REPLACE "\\.orig\\.tar\\..*$" "" _nelvo_tag "${_nelvo_tar_name}")

set(_nelvo_amalg_dir "${NELVO_CACHE_DIR}/amalgamation-${_nelvo_tag}")
if(NOT EXISTS "${_nelvo_amalg_dir}/sqlite3.c")
  message(STATUS "Generating the SQLCipher amalgamation from ${_nelvo_tar_name}")
  string(MD5 _h "${CMAKE_BINARY_DIR}")
  set(_work "${NELVO_CACHE_DIR}/work-${_h}")
  file(REMOVE_RECURSE "${_work}")
  file(MAKE_DIRECTORY "${_work}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${_nelvo_sqlcipher_tar}"
                  WORKING_DIRECTORY "${_work}" RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "Could not unpack ${_nelvo_sqlcipher_tar}")
  endif()
  file(GLOB _src_dir LIST_DIRECTORIES true "${_work}/sqlcipher*")
  execute_process(
    COMMAND ./configure --enable-tempstore=always --disable-tcl
            "CFLAGS=-DSQLITE_HAS_CODEC"
            "LDFLAGS=-lcrypto"
    WORKING_DIRECTORY "${_src_dir}" RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "SQLCipher configure failed: ${_err}")
  endif()
  execute_process(COMMAND make sqlite3.c WORKING_DIRECTORY "${_src_dir}"
                  RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "Generating sqlite3.c failed: ${_err}")
  endif()
  file(MAKE_DIRECTORY "${_nelvo_amalg_dir}.tmp")
  file(COPY "${_src_dir}/sqlite3.c" "${_src_dir}/sqlite3.h" DESTINATION "${_nelvo_amalg_dir}.tmp")
  file(RENAME "${_nelvo_amalg_dir}.tmp" "${_nelvo_amalg_dir}")
  file(REMOVE_RECURSE "${_work}")
endif()

find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)

add_library(nelvo_sqlcipher STATIC "${_nelvo_amalg_dir}/sqlite3.c")
target_include_directories(nelvo_sqlcipher SYSTEM PUBLIC "${_nelvo_amalg_dir}")
target_compile_definitions(nelvo_sqlcipher
  PUBLIC
    SQLITE_HAS_CODEC
  PRIVATE
    SQLCIPHER_CRYPTO_OPENSSL
    SQLITE_DEFAULT_FOREIGN_KEYS=1
    SQLITE_TEMP_STORE=3
    SQLITE_THREADSAFE=1)
set_target_properties(nelvo_sqlcipher PROPERTIES POSITION_INDEPENDENT_CODE ON C_VISIBILITY_PRESET hidden UNITY_BUILD OFF)
target_compile_options(nelvo_sqlcipher PRIVATE -w)
target_link_libraries(nelvo_sqlcipher PUBLIC OpenSSL::Crypto Threads::Threads ${CMAKE_DL_LIBS} m)
