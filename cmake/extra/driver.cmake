# The scenario driver: quorvane-drive plays scripts against the real game, in a game process of
# its own, and every tests/scenarios/<feature>/*.scn becomes a test labelled <feature>.

file(GLOB _driver_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/driver/*.cpp)
list(FILTER _driver_sources EXCLUDE REGEX "_test\\.cpp$")
set(_driver_main ${CMAKE_SOURCE_DIR}/tests/driver/main.cpp)
list(REMOVE_ITEM _driver_sources ${_driver_main})

add_library(qv_driver OBJECT ${_driver_sources})
quorvane_target_defaults(qv_driver)
target_include_directories(qv_driver PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(qv_driver PUBLIC ${QUORVANE_ALL_LIBRARIES})

add_executable(quorvane-drive ${_driver_main})
quorvane_target_defaults(quorvane-drive)
target_link_libraries(quorvane-drive PRIVATE qv_driver ${QUORVANE_ALL_LIBRARIES})

# The driver's own tests: the script parser, and the driver program run on small scripts.
file(GLOB _driver_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/driver/*_test.cpp)
if(_driver_tests)
  add_executable(test_driver ${_driver_tests})
  quorvane_target_defaults(test_driver)
  target_link_libraries(test_driver PRIVATE qv_driver ${QUORVANE_ALL_LIBRARIES} GTest::gtest GTest::gmock GTest::gtest_main)
  if(TARGET qv_testsupport)
    target_link_libraries(test_driver PRIVATE qv_testsupport)
  endif()
  add_dependencies(test_driver quorvane-drive)
  gtest_discover_tests(test_driver
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS driver ENVIRONMENT "QUORVANE_TEST=1")
endif()

# Every scenario is a test of its feature folder, run from the source root. Shared steps that
# scenarios include are kept in files of another extension (.steps), which are no tests.
file(GLOB_RECURSE _scenarios CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scenarios/*.scn)
foreach(_scenario ${_scenarios})
  file(RELATIVE_PATH _relative ${CMAKE_SOURCE_DIR}/tests/scenarios ${_scenario})
  get_filename_component(_feature ${_relative} DIRECTORY)
  string(REGEX REPLACE "\\.scn$" "" _name ${_relative})
  add_test(NAME scenario/${_name}
    COMMAND quorvane-drive ${_scenario}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  set_tests_properties(scenario/${_name} PROPERTIES LABELS ${_feature} TIMEOUT 600)
endforeach()
# The screens check walks every shipped screen at two sizes in one run, and takes longer than
# any journey of a single feature: on a loaded machine more than the others' ten minutes.
if(TEST scenario/ui/flow/every_screen_is_tidy)
  set_tests_properties(scenario/ui/flow/every_screen_is_tidy PROPERTIES TIMEOUT 1800)
endif()

# The shipped assets pass the asset check.
add_test(NAME assets/check COMMAND quorvane-drive --check-assets WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
set_tests_properties(assets/check PROPERTIES LABELS assets)
