# The project's own checks, tested on small trees of their own. Labelled scripts.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME scripts/check_layers COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/scripts/check_layers_test.py)
  set_tests_properties(scripts/check_layers PROPERTIES LABELS scripts)
  add_test(NAME scripts/run_whole_programs COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/scripts/run_whole_programs_test.py)
  set_tests_properties(scripts/run_whole_programs PROPERTIES LABELS scripts)
endif()
