# The layers of src/ and the layers each may include, lowest first. A layer
# uses only the layers below it: no include runs upwards or sideways, so the
# cipher's stages never reach back into their callers. Run as a test:
#   cmake -DSRC=<repo>/src -P cmake/CheckLayers.cmake
#
# A relay chain lives beside its worker; generated files count as part of the
# layer that holds them. Only the Qt program (app/ and app/startup/qt/, but not
# the Qt-free start-up road in app/startup/) includes Qt.
cmake_minimum_required(VERSION 3.25)

set(layers
  "runtime:"
  "tables:runtime"
  "transforms:runtime tables"
  "substitution:runtime"
  "codes:runtime tables"
  "phrases:runtime tables"
  "key:runtime tables transforms"
  "output:runtime tables transforms key"
  "cipher:runtime tables transforms substitution codes phrases key output"
  "commands:runtime tables transforms substitution codes phrases key output cipher"
  "platform:runtime"
  "app/startup:runtime tables platform"
  "app:runtime tables transforms substitution codes phrases key output cipher commands platform app/startup"
)

if(NOT SRC)
  message(FATAL_ERROR "usage: cmake -DSRC=<src dir> -P CheckLayers.cmake")
endif()

set(known)
foreach(entry IN LISTS layers)
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 name)
  list(APPEND known ${name})
endforeach()

# The layer a path below src/ belongs to: app/startup/ (but not its qt/
# folder, which is Qt like the rest of app/) is a layer of its own.
function(layer_of path out)
  if(path MATCHES "^app/startup/[^/]+$")
    set(${out} "app/startup" PARENT_SCOPE)
  else()
    string(REGEX MATCH "^[^/]+" first "${path}")
    set(${out} "${first}" PARENT_SCOPE)
  endif()
endfunction()

set(problems 0)
file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*)
foreach(file IN LISTS files)
  if(file MATCHES "(^|/)CMakeLists\\.txt$" OR file MATCHES "\\.(qrc|svg|desktop|md)$")
    continue()
  endif()
  if(NOT file MATCHES "\\.(h|cpp)$")
    message(SEND_ERROR "${file}: only .h and .cpp files are checked; name it so or extend cmake/CheckLayers.cmake")
    math(EXPR problems "${problems} + 1")
    continue()
  endif()
  layer_of("${file}" layer)
  if(NOT layer IN_LIST known)
    message(SEND_ERROR "${file}: folder '${layer}' is not in the layer table (cmake/CheckLayers.cmake)")
    math(EXPR problems "${problems} + 1")
    continue()
  endif()
  set(allowed ${layer})
  foreach(entry IN LISTS layers)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 name)
    if(name STREQUAL layer)
      list(LENGTH parts n)
      if(n GREATER 1)
        list(GET parts 1 below)
        string(REPLACE " " ";" below "${below}")
        list(APPEND allowed ${below})
      endif()
    endif()
  endforeach()

  file(STRINGS ${SRC}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    if(line MATCHES "#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
      set(target "${CMAKE_MATCH_1}")
    else()
      continue()
    endif()
    if(target MATCHES "(^|/)\\.\\.?(/|$)")
      message(SEND_ERROR "${file}: includes \"${target}\": name files from src/, without . or ..")
      math(EXPR problems "${problems} + 1")
      continue()
    endif()
    if(line MATCHES "<Q" AND target MATCHES "^Qt?[A-Z]")
      if(NOT layer STREQUAL "app")
        message(SEND_ERROR "${file}: includes Qt (<${target}>), which only app/ may")
        math(EXPR problems "${problems} + 1")
      endif()
      continue()
    endif()
    if(NOT target MATCHES "/")
      continue() # a file of the same folder, or a library header such as <vector>
    endif()
    layer_of("${target}" to)
    if(NOT to IN_LIST known)
      continue() # not a file of src/ (a library header such as <gtest/gtest.h>)
    endif()
    if(NOT to IN_LIST allowed)
      message(SEND_ERROR "${file}: includes \"${target}\", but layer '${layer}' may only use: ${allowed}")
      math(EXPR problems "${problems} + 1")
    endif()
  endforeach()
endforeach()

if(problems GREATER 0)
  message(FATAL_ERROR "${problems} include(s) break the layer table")
endif()
list(LENGTH files count)
message(STATUS "layers: ${count} files, every include runs downwards")
