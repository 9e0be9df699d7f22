# One folder = one static library of the same name; its sources are every .cpp of the
# folder and of its detail/ subfolder, so adding a file needs no edit here.
function(jox_library name)
  file(GLOB _sources CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/detail/*.cpp")
  if(NOT _sources)
    # A folder of headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${ARGN})
    return()
  endif()
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# One test executable per folder under tests/ (test_ and the folder's path without its
# slashes: tests/app/mail gives test_appmail), each TEST its own CTest entry.
function(jox_tests folder)
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT _sources)
    return()
  endif()
  string(REPLACE "/" "" _target "test_${folder}")
  add_executable(${_target} ${_sources})
  target_include_directories(${_target} PRIVATE "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${_target} PRIVATE ${ARGN} jox_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  # Test code gains nothing from optimisation or debug information outside the debugging
  # build, and both make it several times slower to compile.
  target_compile_options(${_target} PRIVATE "$<$<NOT:$<CONFIG:Debug>>:-O0;-g0>")
  gtest_discover_tests(${_target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
