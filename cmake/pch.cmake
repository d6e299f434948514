# Builds the precompiled header once per compiler, flags and contents, in a cache folder outside
# the checkout, so that every checkout on the machine shares it and ccache sees one file.

set(QUORVANE_CACHE_DIR "$ENV{QUORVANE_CACHE_DIR}")
if(NOT QUORVANE_CACHE_DIR)
  if(DEFINED ENV{XDG_CACHE_HOME})
    set(QUORVANE_CACHE_DIR "$ENV{XDG_CACHE_HOME}/quorvane")
  else()
    set(QUORVANE_CACHE_DIR "$ENV{HOME}/.cache/quorvane")
  endif()
endif()

file(READ ${CMAKE_SOURCE_DIR}/cmake/pch.hpp _pch_text)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} --version OUTPUT_VARIABLE _compiler_version)
string(SHA256 _pch_key "${_compiler_version}|${QUORVANE_PCH_FLAGS}|${_pch_text}")
string(SUBSTRING ${_pch_key} 0 20 _pch_key)
set(_pch_dir ${QUORVANE_CACHE_DIR}/pch/${_pch_key})
set(QUORVANE_PCH ${_pch_dir}/pch.hpp.pch)

function(_quorvane_pch_works result)
  file(WRITE ${CMAKE_BINARY_DIR}/pch_probe.cpp "int main() { return std::string().size(); }\n")
  execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} ${QUORVANE_PCH_FLAGS} -include-pch ${QUORVANE_PCH}
            -fsyntax-only ${CMAKE_BINARY_DIR}/pch_probe.cpp
    RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
  if(_rc EQUAL 0)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

set(_pch_ok FALSE)
if(EXISTS ${QUORVANE_PCH})
  _quorvane_pch_works(_pch_ok)
endif()
if(NOT _pch_ok)
  message(STATUS "Building the precompiled header in ${_pch_dir}")
  file(MAKE_DIRECTORY ${_pch_dir})
  # The header is copied beside its PCH so that the PCH never points into a checkout.
  file(WRITE ${_pch_dir}/pch.hpp "${_pch_text}")
  string(RANDOM LENGTH 8 _tmp)
  execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} ${QUORVANE_PCH_FLAGS} -Xclang -fno-pch-timestamp
            -x c++-header ${_pch_dir}/pch.hpp -o ${QUORVANE_PCH}.${_tmp}
    RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "Could not build the precompiled header")
  endif()
  file(RENAME ${QUORVANE_PCH}.${_tmp} ${QUORVANE_PCH})
endif()

function(quorvane_use_pch target)
  target_compile_options(${target} PRIVATE -include-pch ${QUORVANE_PCH})
endfunction()
