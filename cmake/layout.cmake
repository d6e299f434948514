# Targets are found by globbing: adding a source, test, bench or scenario edits no list.
#   src/<folder>/**/*.cpp       one object library per layer (main.cpp files are programs)
#   tests/<feature>/*.cpp       one test program per feature folder, its tests labelled <feature>
#   tests/support/**/*.cpp      helpers linked into every test program
#   bench/<topic>/*.cpp         one benchmark program per folder
#   cmake/extra/*.cmake         targets that need more than these rules (the scenario driver)

file(GLOB _top_folders LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/src/*)
set(QUORVANE_GAME_FOLDERS)
foreach(_folder ${_top_folders})
  if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${_folder}
     AND NOT _folder MATCHES "^(engine|platform|localserver|app)$")
    list(APPEND QUORVANE_GAME_FOLDERS src/${_folder})
  endif()
endforeach()

function(quorvane_target_defaults target)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE qv_thirdparty)
  target_compile_options(${target} PRIVATE ${QUORVANE_WARNING_FLAGS})
  # No compiled file may depend on where the checkout lies, or a second checkout misses the
  # compiler cache: paths are found at run time (engine/base/project_root.h).
  target_compile_definitions(${target} PRIVATE QUORVANE_VERSION="${PROJECT_VERSION}")
  quorvane_use_pch(${target})
endfunction()

# quorvane_library(NAME FOLDERS DEPENDENCIES...): every .cpp below FOLDERS but main.cpp files.
function(quorvane_library name folders)
  set(_sources)
  foreach(_folder ${folders})
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${_folder}/*.cpp)
    list(APPEND _sources ${_found})
  endforeach()
  list(FILTER _sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT _sources)
    file(WRITE ${CMAKE_BINARY_DIR}/empty/${name}.cpp "")
    set(_sources ${CMAKE_BINARY_DIR}/empty/${name}.cpp)
  endif()
  add_library(${name} OBJECT ${_sources})
  set_source_files_properties(${CMAKE_SOURCE_DIR}/src/engine/base/project_root.cpp PROPERTIES
    COMPILE_DEFINITIONS QUORVANE_BUILT_FROM="${CMAKE_SOURCE_DIR}")
  quorvane_target_defaults(${name})
  foreach(_dep ${ARGN})
    target_link_libraries(${name} PUBLIC ${_dep})
  endforeach()
endfunction()

function(quorvane_executable name main)
  add_executable(${name} ${CMAKE_SOURCE_DIR}/${main})
  quorvane_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

set(QUORVANE_ALL_LIBRARIES qv_app qv_game qv_platform qv_localserver qv_engine)

# With QUORVANE_SHARED_LAYERS (the dev preset) the layers' objects go into one shared library
# that the game, the driver, every test and every bench load: each program then links in a
# moment and takes a few megabytes, not a copy of the whole game. Release builds stay static.
# The layers carry no usage requirements of their own beyond qv_thirdparty, which every target
# links anyway, so linking the library in their place changes nothing else.
macro(quorvane_layers_library)
  if(QUORVANE_SHARED_LAYERS)
    file(WRITE ${CMAKE_BINARY_DIR}/empty/qv_layers.cpp "")
    add_library(qv_layers SHARED ${CMAKE_BINARY_DIR}/empty/qv_layers.cpp)
    quorvane_target_defaults(qv_layers)
    target_link_libraries(qv_layers PRIVATE ${QUORVANE_ALL_LIBRARIES})
    set(QUORVANE_ALL_LIBRARIES qv_layers)
  endif()
endmacro()

function(quorvane_tests)
  include(GoogleTest)
  file(GLOB_RECURSE _support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
  if(_support)
    add_library(qv_testsupport OBJECT ${_support})
    quorvane_target_defaults(qv_testsupport)
    target_include_directories(qv_testsupport PUBLIC ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(qv_testsupport PUBLIC ${QUORVANE_ALL_LIBRARIES} GTest::gtest GTest::gmock)
  endif()
  file(GLOB_RECURSE _tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
  list(FILTER _tests EXCLUDE REGEX "/tests/(support|driver|scenarios|compile_checks)/")
  set(_features)
  foreach(_test ${_tests})
    get_filename_component(_dir ${_test} DIRECTORY)
    file(RELATIVE_PATH _feature ${CMAKE_SOURCE_DIR}/tests ${_dir})
    list(APPEND _features ${_feature})
  endforeach()
  list(REMOVE_DUPLICATES _features)
  foreach(_feature ${_features})
    file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${_feature}/*.cpp)
    string(REPLACE "/" "_" _name "test_${_feature}")
    add_executable(${_name} ${_sources})
    quorvane_target_defaults(${_name})
    target_include_directories(${_name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${_name} PRIVATE ${QUORVANE_ALL_LIBRARIES} GTest::gtest GTest::gmock GTest::gtest_main)
    if(TARGET qv_testsupport)
      target_link_libraries(${_name} PRIVATE qv_testsupport)
    endif()
    gtest_discover_tests(${_name}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS ${_feature} ENVIRONMENT "QUORVANE_TEST=1")
  endforeach()
  file(GLOB _extra CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/extra/*.cmake)
  foreach(_file ${_extra})
    include(${_file})
  endforeach()
endfunction()

function(quorvane_benches)
  file(GLOB_RECURSE _benches CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  set(_topics)
  foreach(_bench ${_benches})
    get_filename_component(_dir ${_bench} DIRECTORY)
    file(RELATIVE_PATH _topic ${CMAKE_SOURCE_DIR}/bench ${_dir})
    list(APPEND _topics ${_topic})
  endforeach()
  list(REMOVE_DUPLICATES _topics)
  foreach(_topic ${_topics})
    file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/${_topic}/*.cpp)
    string(REPLACE "/" "_" _name "bench_${_topic}")
    add_executable(${_name} ${_sources})
    quorvane_target_defaults(${_name})
    target_link_libraries(${_name} PRIVATE ${QUORVANE_ALL_LIBRARIES} benchmark::benchmark benchmark::benchmark_main)
    # The whole game's walk taps its way through the screens as the scenario driver does.
    if(_topic STREQUAL "game" AND TARGET qv_driver)
      target_link_libraries(${_name} PRIVATE qv_driver)
    endif()
  endforeach()
endfunction()
