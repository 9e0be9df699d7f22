cmake_minimum_required(VERSION 3.25)
# Every include of a project file in the program's sources (its .h, .cpp, .inc and .def files,
# "..." or <...> alike) follows the table: a folder includes itself and the folders after its
# name, never one above it; and a library's detail/ is included by that library alone.
#   cmake -DROOT=<source folder> -P cmake/CheckIncludeGraph.cmake
if(NOT ROOT)
  message(FATAL_ERROR "ROOT not given")
endif()
set(_base "xml model platform")
set(_comp "component component/services component/documents component/messages component/config component/ssl component/detail component/base ${_base}")
set(_baixo "nfse mail manifestation events stored reports txt ${_comp}")
set(_grafo
  "platform|"
  "model|platform"
  "xml|model platform"
  "component/detail|${_base}"
  "component/base|"
  "component/ssl|component/detail ${_base}"
  "component/config|component/ssl component/detail ${_base}"
  "component/messages|component/config component/ssl component/detail ${_base}"
  "component/documents|component/config component/ssl component/detail ${_base}"
  "component/services|component/documents component/messages component/config component/ssl component/detail component/base ${_base}"
  "component|${_comp}"
  "txt|${_comp}"
  "reports|${_comp}"
  "stored|${_comp}"
  "events|stored txt ${_comp}"
  "manifestation|events stored txt ${_comp}"
  "mail|stored ${_comp}"
  "nfse|mail events stored reports txt ${_comp}"
  "app/controls|"
  "app/core|app/controls ${_baixo}"
  "app/startup|app/core app/controls ${_baixo}"
  "app/updates|app/startup app/core app/controls ${_baixo}"
  "app/pipeline|app/core app/controls ${_baixo}"
  "app/duplicates|app/pipeline app/core app/controls ${_baixo}"
  "app/editor|app/pipeline app/core app/controls ${_baixo}"
  "app/stored|app/editor app/pipeline app/core app/controls ${_baixo}"
  "app/mail|app/stored app/editor app/pipeline app/core app/controls ${_baixo}"
  "app/support|app/mail app/stored app/editor app/pipeline app/core app/controls ${_baixo}"
  "app/operations|app/mail app/stored app/editor app/pipeline app/core app/controls ${_baixo}"
  "app/nfse|app/mail app/stored app/editor app/pipeline app/core app/controls ${_baixo}"
  "app/manifestation|app/stored app/editor app/pipeline app/core app/controls ${_baixo}"
  "app/program|app/updates app/startup app/support app/operations app/nfse app/manifestation app/mail app/duplicates app/stored app/editor app/pipeline app/core app/controls ${_baixo}"
  "app/ui|app/program app/updates app/startup app/support app/operations app/nfse app/manifestation app/mail app/duplicates app/stored app/editor app/pipeline app/core app/controls ${_baixo}"
  "app|app/ui app/program")

# The group of a path: its top folder; for component/ and app/ the sub-folder (its detail/ with it).
function(_grupo caminho saida)
  string(REGEX MATCH "^[^/]+" _topo "${caminho}")
  if((_topo STREQUAL "component" OR _topo STREQUAL "app") AND caminho MATCHES "^${_topo}/([^/]+)/")
    set(${saida} "${_topo}/${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${saida} "${_topo}" PARENT_SCOPE)
  endif()
endfunction()

# The library a path belongs to: its top folder, or app/ and its sub-folder (component/ and its
# parts are one library).
function(_biblioteca caminho saida)
  if(caminho MATCHES "^app/([^/]+)/")
    set(${saida} "app/${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    string(REGEX MATCH "^[^/]+" _topo "${caminho}")
    set(${saida} "${_topo}" PARENT_SCOPE)
  endif()
endfunction()

foreach(_linha IN LISTS _grafo)
  string(REPLACE "|" ";" _partes "${_linha}")
  list(GET _partes 0 _de)
  list(LENGTH _partes _n)
  set(_para "")
  if(_n GREATER 1)
    list(GET _partes 1 _para)
    separate_arguments(_para UNIX_COMMAND "${_para}")
  endif()
  set(_permitido_${_de} ${_para})
  list(APPEND _grupos "${_de}")
  string(REGEX MATCH "^[^/]+" _topo "${_de}")
  list(APPEND _pastas_do_projeto "${_topo}")
endforeach()

set(_erros 0)
# Every top folder holds sources but the tests, the benchmarks, the build files and the build
# trees; a new folder fails the check until the table names it.
set(_padroes "")
file(GLOB _topos RELATIVE "${ROOT}" "${ROOT}/*")
foreach(_d IN LISTS _topos)
  if(IS_DIRECTORY "${ROOT}/${_d}" AND NOT _d MATCHES "^(\\..*|tests|bench|build.*|cmake|scripts|work)$")
    foreach(_ext IN ITEMS h cpp inc def)
      list(APPEND _padroes "${ROOT}/${_d}/*.${_ext}")
    endforeach()
  endif()
endforeach()
file(GLOB_RECURSE _fontes RELATIVE "${ROOT}" ${_padroes})
foreach(_f IN LISTS _fontes)
  _grupo("${_f}" _de)
  if(NOT _de IN_LIST _grupos)
    message("${_f}: the folder ${_de} is not in the table")
    math(EXPR _erros "${_erros} + 1")
    continue()
  endif()
  _biblioteca("${_f}" _biblioteca_de)
  file(STRINGS "${ROOT}/${_f}" _linhas REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(_l IN LISTS _linhas)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" _inc "${_l}")
    # A system or outside library's header (<vector>, <libxml/tree.h>) is not the table's; a
    # quoted include is always the project's, named from the project's root.
    string(REGEX MATCH "^[^/]+" _topo "${_inc}")
    if(_l MATCHES "include[ \t]*<" AND (NOT _inc MATCHES "/" OR NOT _topo IN_LIST _pastas_do_projeto))
      continue()
    endif()
    _grupo("${_inc}" _para)
    if(NOT _para STREQUAL _de AND NOT _para IN_LIST _permitido_${_de})
      message("${_f}: ${_de} includes ${_inc}, which is above it")
      math(EXPR _erros "${_erros} + 1")
    endif()
    if(_inc MATCHES "/detail/")
      _biblioteca("${_inc}" _biblioteca_para)
      if(NOT _biblioteca_para STREQUAL _biblioteca_de)
        message("${_f}: ${_biblioteca_de} includes ${_inc}, which only ${_biblioteca_para} may include")
        math(EXPR _erros "${_erros} + 1")
      endif()
    endif()
  endforeach()
endforeach()
if(_erros GREATER 0)
  message(FATAL_ERROR "${_erros} includes against the folders' order or into another library's detail/")
endif()
