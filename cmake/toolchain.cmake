# Compiler flags shared by every target, and the compiler cache.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
  message(FATAL_ERROR "Quorvane builds with clang 19 (found ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}); run scripts/setup")
endif()

# Results must repeat to the bit on every machine: no contraction into fused multiply-add,
# no fast-math, and defined signed wrap-around.
set(QUORVANE_COMMON_FLAGS -ffp-contract=off -fwrapv -fno-fast-math -fno-omit-frame-pointer)
if(QUORVANE_SHARED_LAYERS)
  list(APPEND QUORVANE_COMMON_FLAGS -fPIC)
endif()
set(QUORVANE_WARNING_FLAGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
if(QUORVANE_WERROR)
  list(APPEND QUORVANE_WARNING_FLAGS -Werror)
endif()

set(CMAKE_CXX_FLAGS_DEV "-O1 -g1")
set(CMAKE_C_FLAGS_DEV "-O1 -g1")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -g1 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -g1 -DNDEBUG")
set(QUORVANE_SANITIZER_FLAGS)
if(QUORVANE_SANITIZE)
  set(QUORVANE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined)
endif()

add_compile_options(${QUORVANE_COMMON_FLAGS} ${QUORVANE_SANITIZER_FLAGS})
add_link_options(-fuse-ld=mold -Wl,--compress-debug-sections=zlib ${QUORVANE_SANITIZER_FLAGS})

# The flags the precompiled header must be built with: exactly those every source sees.
string(TOUPPER "${CMAKE_BUILD_TYPE}" _build_type)
separate_arguments(_type_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS_${_build_type}} ${CMAKE_CXX_FLAGS}")
set(QUORVANE_PCH_FLAGS ${_type_flags} ${QUORVANE_COMMON_FLAGS} ${QUORVANE_SANITIZER_FLAGS} -std=c++20)

find_program(CCACHE ccache)
if(CCACHE)
  # The launcher sets ccache up so that a second checkout hits the cache of the first.
  # Its check of headers' times stays on: a header that changes while a source compiles (a
  # rebase or an edit in the middle of a build) must not be stored under its new contents with
  # an object made from its old ones, which hands a stale object to every later build.
  get_filename_component(QUORVANE_CCACHE_BASE "${CMAKE_SOURCE_DIR}/.." ABSOLUTE)
  set(_launcher ${CMAKE_COMMAND} -E env
      CCACHE_BASEDIR=${QUORVANE_CCACHE_BASE}
      CCACHE_NOHASHDIR=1
      CCACHE_DEPEND=1
      CCACHE_SLOPPINESS=pch_defines,time_macros
      ${CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
endif()
