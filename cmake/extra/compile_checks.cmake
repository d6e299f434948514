# Mistakes that must not compile: each tests/compile_checks/<name>.cpp compiles as it stands and
# fails with TRAP defined. The tests are labelled engine, whose rules they hold.
file(GLOB _checks CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/compile_checks/*.cpp)
foreach(_check ${_checks})
  get_filename_component(_name ${_check} NAME_WE)
  add_test(NAME compile_check/${_name}
    COMMAND ${CMAKE_COMMAND} -DCOMPILER=${CMAKE_CXX_COMPILER} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
            -DFILE=${_check} -P ${CMAKE_SOURCE_DIR}/cmake/compile_check.cmake)
  set_tests_properties(compile_check/${_name} PROPERTIES LABELS engine)
endforeach()
