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

# Every test carries a time-out, so a hang fails within minutes and by its name instead of
# spending CI's whole run. A test in a process of its own gets JOX_PRAZO_TESTE seconds, or ten
# times the cost tests/ctest-costs.txt records for it (its seconds in a whole run) when that is
# more. A sanitizer's shard gets JOX_PRAZO_FATIA, or four times its recorded cost (eight under
# the thread checker, slower than the address checker the record's shards ran under) when that is
# more; as a shard runs many tests in one process, each of them has a bound of its own inside
# (JOX_PRAZO_POR_TESTE, or thirty times its cost in a process of its own: the main() of
# tests/support/principal), which names the test that hangs.
set(JOX_PRAZO_TESTE 300 CACHE STRING "Seconds a test in a process of its own may take, at least")
set(JOX_PRAZO_FATIA 1800 CACHE STRING "Seconds a sanitizer's shard may take, at least")
set(JOX_PRAZO_POR_TESTE 900 CACHE STRING "Seconds each test inside a shard may take, at least")
set(JOX_CUSTOS_TESTES "${PROJECT_SOURCE_DIR}/tests/ctest-costs.txt")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${JOX_CUSTOS_TESTES}")

# The whole seconds, rounded up, of a line of tests/ctest-costs.txt ("<name> <runs> <seconds>");
# 0 for any other text.
function(jox_custo_da_linha saida linha)
  set(_custo 0)
  if(linha MATCHES "^[^ \n]+ [0-9]+ ([0-9]+)(\\.[0-9]*)?(\n|$)")
    math(EXPR _custo "${CMAKE_MATCH_1} + 1")
  endif()
  set(${saida} ${_custo} PARENT_SCOPE)
endfunction()

# The time-out of a test: `minimo` seconds, or `fator` times the cost tests/ctest-costs.txt
# records for it when that is more.
function(jox_prazo saida nome minimo fator)
  get_property(_lido GLOBAL PROPERTY JOX_CUSTOS_LIDOS SET)
  if(NOT _lido)
    set(_tabela "")
    if(EXISTS "${JOX_CUSTOS_TESTES}")
      file(READ "${JOX_CUSTOS_TESTES}" _tabela)
    endif()
    set_property(GLOBAL PROPERTY JOX_CUSTOS_LIDOS "\n${_tabela}")
  endif()
  get_property(_tabela GLOBAL PROPERTY JOX_CUSTOS_LIDOS)
  set(_custo 0)
  string(FIND "${_tabela}" "\n${nome} " _inicio)
  if(_inicio GREATER_EQUAL 0)
    math(EXPR _inicio "${_inicio} + 1")
    string(SUBSTRING "${_tabela}" ${_inicio} 400 _linha)
    jox_custo_da_linha(_custo "${_linha}")
  endif()
  math(EXPR _prazo "${_custo} * ${fator}")
  if(_prazo LESS minimo)
    set(_prazo ${minimo})
  endif()
  set(${saida} ${_prazo} PARENT_SCOPE)
endfunction()

# A test in a process of its own (a check of the tree, a script) gets its time-out.
function(jox_prazo_do_teste nome)
  jox_prazo(_prazo "${nome}" ${JOX_PRAZO_TESTE} 10)
  set_tests_properties("${nome}" PROPERTIES TIMEOUT ${_prazo})
endfunction()

# The tests GoogleTest lists are known only once their program is built: CTest reads their
# entries from a file of each program's, then this one, which gives each test the cost table
# says is long its longer time-out (the others keep JOX_PRAZO_TESTE). Called once every test
# program of the folder is declared.
function(jox_prazos_dos_testes_listados)
  set(_arquivo "${CMAKE_CURRENT_BINARY_DIR}/prazos-dos-testes.cmake")
  set(_texto "# Written by cmake/JoxLibrary.cmake from tests/ctest-costs.txt.\n")
  if(EXISTS "${JOX_CUSTOS_TESTES}")
    file(STRINGS "${JOX_CUSTOS_TESTES}" _linhas)
    foreach(_linha IN LISTS _linhas)
      # The shards (<program>:<n>/<shards>) have theirs in jox_fatias.
      if(_linha MATCHES "^([^ :]+) ")
        set(_nome "${CMAKE_MATCH_1}")
        jox_custo_da_linha(_custo "${_linha}")
        math(EXPR _prazo "${_custo} * 10")
        if(_prazo GREATER JOX_PRAZO_TESTE)
          string(APPEND _texto "set_tests_properties([==[${_nome}]==] PROPERTIES TIMEOUT ${_prazo})\n")
        endif()
      endif()
    endforeach()
  endif()
  file(WRITE "${_arquivo}" "${_texto}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_arquivo}")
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
  # Its main() runs a role the program was started in, or the tests (tests/support/principal).
  target_link_libraries(${_target} PRIVATE ${ARGN} jox_testprincipal jox_testsupport GTest::gtest GTest::gmock)
  # Test code gains nothing from optimisation, nor from debug information outside the debugging
  # build, and both make it several times slower to compile; the code it tests keeps its own.
  target_compile_options(${_target} PRIVATE -O0 "$<$<NOT:$<CONFIG:Debug>>:-g0>")
  jox_sem_pie(${_target})
  if(JOX_SANITIZE OR JOX_TSAN)
    jox_fatias(${_target})
  else()
    gtest_discover_tests(${_target}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${JOX_PRAZO_TESTE})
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
  set(_ambiente "QT_QPA_PLATFORM=offscreen" "GTEST_TOTAL_SHARDS=${JOX_FATIAS}"
                "JOX_PRAZO_POR_TESTE=${JOX_PRAZO_POR_TESTE}" "JOX_CUSTOS_TESTES=${JOX_CUSTOS_TESTES}")
  set(_fator 4)
  if(JOX_TSAN)
    set(_fator 8)
  endif()
  if(JOX_FORA_DOS_SANITIZADORES)
    list(APPEND _ambiente "GTEST_FILTER=-${JOX_FORA_DOS_SANITIZADORES}")
  endif()
  foreach(_n RANGE 1 ${JOX_FATIAS})
    math(EXPR _indice "${_n} - 1")
    add_test(NAME "${target}:${_n}/${JOX_FATIAS}" COMMAND ${target}
             WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    jox_prazo(_prazo "${target}:${_n}/${JOX_FATIAS}" ${JOX_PRAZO_FATIA} ${_fator})
    set_tests_properties("${target}:${_n}/${JOX_FATIAS}" PROPERTIES
                         ENVIRONMENT "${_ambiente};GTEST_SHARD_INDEX=${_indice}" TIMEOUT ${_prazo})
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
