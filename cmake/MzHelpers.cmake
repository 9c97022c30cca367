# Shared build settings and the helpers that register tests and benchmarks.

# Every log line names its source file and line, also in optimised builds.
add_compile_definitions(QT_MESSAGELOGCONTEXT QT_NO_CAST_FROM_BYTEARRAY QT_USE_QSTRINGBUILDER)

function(mz_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
                                           -Woverloaded-virtual -Wno-missing-field-initializers)
endfunction()

# Sources of a layer are picked up by folder, so adding a class needs no edit here.
function(mz_collect_sources out_var)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui)
    list(APPEND result ${found})
  endforeach()
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()

# mz_add_test(NAME name SOURCES ... LIBS ... [ENV k=v ...] [WRAPPER cmd ...] [LABELS ...] [LOCK res])
function(mz_add_test)
  cmake_parse_arguments(T "" "NAME;LOCK;TIMEOUT" "SOURCES;LIBS;ENV;WRAPPER;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt5::Test ${T_LIBS})
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(${T_NAME} PRIVATE MZ_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
                                               MZ_BINARY_DIR="${CMAKE_BINARY_DIR}")
  mz_warnings(${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${T_WRAPPER} $<TARGET_FILE:${T_NAME}>)
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${T_ENV}" LABELS "${T_LABELS}")
  if(T_LOCK)
    set_tests_properties(${T_NAME} PROPERTIES RESOURCE_LOCK ${T_LOCK})
  endif()
  if(T_TIMEOUT)
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  else()
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 300)
  endif()
endfunction()
