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
  gtest_discover_tests(${_target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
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
