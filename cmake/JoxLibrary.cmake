# One folder = one static library of the same name; its sources are every .cpp of the folder and
# of its detail/ subfolder, and of each part named after PARTS with that part's detail/, so adding
# a file needs no edit here (a part not yet made adds nothing). AUTOMOC for a library of Qt widgets.
#   jox_library(<name> [AUTOMOC] <library>... [PARTS <subfolder>...])
function(jox_library name)
  cmake_parse_arguments(PARSE_ARGV 1 _jox "AUTOMOC" "" "PARTS")
  set(_padroes "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/detail/*.cpp")
  foreach(_parte IN LISTS _jox_PARTS)
    list(APPEND _padroes "${CMAKE_CURRENT_SOURCE_DIR}/${_parte}/*.cpp"
                         "${CMAKE_CURRENT_SOURCE_DIR}/${_parte}/detail/*.cpp")
  endforeach()
  file(GLOB _sources CONFIGURE_DEPENDS ${_padroes})
  if(NOT _sources)
    # A folder of headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} INTERFACE ${_jox_UNPARSED_ARGUMENTS})
    return()
  endif()
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${_jox_UNPARSED_ARGUMENTS})
  if(_jox_AUTOMOC)
    # No header here is generated, so moc need not wait for the libraries below to be built,
    # and neither need the programs that link this one.
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOGEN_ORIGIN_DEPENDS OFF)
  endif()
endfunction()

# A test program is started once per test, some two thousand times a run: linked at a fixed
# address, it starts without the dynamic loader fixing up every pointer of its data (over half a
# million under the address sanitizer, a quarter of its start). The program the operator runs keeps
# its position independence; the thread checker needs it.
function(jox_sem_pie target)
  if(NOT JOX_TSAN)
    target_link_options(${target} PRIVATE -no-pie)
  endif()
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
  # Test code gains nothing from optimisation, nor from debug information outside the debugging
  # build, and both make it several times slower to compile; the code it tests keeps its own.
  target_compile_options(${_target} PRIVATE -O0 "$<$<NOT:$<CONFIG:Debug>>:-g0>")
  jox_sem_pie(${_target})
  if(JOX_SANITIZE OR JOX_TSAN)
    jox_fatias(${_target})
  else()
    gtest_discover_tests(${_target}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
endfunction()

# Under a sanitizer a test program's start alone costs about a second of processor time (the
# sanitizer's own set-up and its leak check at the exit), more than most of its tests: such a
# build runs each program in JOX_FATIAS shards, each one process running its share of the tests
# in turn (GoogleTest's sharding), named <program>:<n>/<shards>. The normal build runs every test
# in a process of its own. JOX_FORA_DOS_SANITIZADORES names, as a GoogleTest filter, the tests
# such a build leaves to the others.
set(JOX_FATIAS 4 CACHE STRING "Shards of each test program in a sanitizer's build")
set(JOX_FORA_DOS_SANITIZADORES "" CACHE STRING "Tests a sanitizer's build does not run (GoogleTest filter)")
function(jox_fatias target)
  set(_ambiente "QT_QPA_PLATFORM=offscreen" "GTEST_TOTAL_SHARDS=${JOX_FATIAS}")
  if(JOX_FORA_DOS_SANITIZADORES)
    list(APPEND _ambiente "GTEST_FILTER=-${JOX_FORA_DOS_SANITIZADORES}")
  endif()
  foreach(_n RANGE 1 ${JOX_FATIAS})
    math(EXPR _indice "${_n} - 1")
    add_test(NAME "${target}:${_n}/${JOX_FATIAS}" COMMAND ${target}
             WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    set_tests_properties("${target}:${_n}/${JOX_FATIAS}" PROPERTIES
                         ENVIRONMENT "${_ambiente};GTEST_SHARD_INDEX=${_indice}")
  endforeach()
endfunction()

# Writes, one line "<target>|<source>" each, the sources every library and program of the build
# compiles as one translation unit (a unity build), for the check that no two of them define the
# same file-local name.
#   jox_unity_listing(<file>)
function(jox_unity_listing file)
  set(_linhas "")
  set(_pastas "${PROJECT_SOURCE_DIR}")
  while(_pastas)
    list(POP_FRONT _pastas _pasta)
    get_property(_subs DIRECTORY "${_pasta}" PROPERTY SUBDIRECTORIES)
    list(APPEND _pastas ${_subs})
    get_property(_alvos DIRECTORY "${_pasta}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_alvo IN LISTS _alvos)
      get_target_property(_tipo ${_alvo} TYPE)
      if(NOT _tipo MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      get_target_property(_base ${_alvo} SOURCE_DIR)
      get_target_property(_fontes ${_alvo} SOURCES)
      foreach(_f IN LISTS _fontes)
        if(NOT _f MATCHES "\\$<" AND _f MATCHES "\\.(cpp|cc|cxx)$")
          get_filename_component(_f "${_f}" ABSOLUTE BASE_DIR "${_base}")
          string(APPEND _linhas "${_alvo}|${_f}\n")
        endif()
      endforeach()
    endforeach()
  endwhile()
  file(WRITE "${file}" "${_linhas}")
endfunction()
