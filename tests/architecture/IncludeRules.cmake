# Which part of the tree may include which: the rules, and the function that checks them.
#
#  - The window's code (ui/) sits on top: only ui/ and its tests (tests/ui/) include ui/ or
#    Qt Widgets.
#  - The engine is seen through its C API: outside engine/, the one engine header to include
#    is engine/imgconv.h. The engine's own tests (tests/engine/), fuzz targets (fuzz/) and
#    benchmarks (bench/engine/) work on its internals and may include any of it; other tests
#    may include the fault seam, whose variable arms the engine in the processes they start.
#  - Each part of the program includes only the parts below it, as the layer table says:
#    common/ at the bottom, then platform/, engine/ and render/, settings/, job/, worker/ and
#    cli/ on top of those, resources/ beside them, ui/ on top of all. Tests, fuzz targets and
#    benchmarks stand outside the table.
#  - Project headers are included with quotes by their path from the repository root
#    ("engine/kit/Image.h", never "kit/Image.h", "Image.h" or <engine/kit/Image.h>). Generated
#    headers keep their bare names: export macros (<name>_export.h) and moc output (*.moc).
#
# Written in CMake so that ctest runs it wherever the project builds, with nothing more.

set(INCLUDE_RULES_WIDGET_FOLDERS ui/ tests/ui/)
set(INCLUDE_RULES_ENGINE_FOLDERS engine/ tests/engine/ fuzz/ bench/engine/)
set(INCLUDE_RULES_ENGINE_PUBLIC engine/imgconv.h)
set(INCLUDE_RULES_TEST_FOLDERS tests/)
set(INCLUDE_RULES_ENGINE_TEST_SEAMS engine/io/FaultSeam.h)
# The layer table: "<folder>:<the folders its files may include besides their own>".
set(INCLUDE_RULES_LAYERS
  "common:"
  "platform:common"
  "engine:common platform"
  "render:common platform"
  "settings:common platform"
  "job:common platform engine render settings"
  "worker:common platform engine render settings job"
  "cli:common platform engine render settings job"
  "resources:common"
  "ui:common platform engine render settings job resources")
set(INCLUDE_RULES_GENERATED "^[A-Za-z0-9_]+_export\\.h$" "^[A-Za-z0-9_]+\\.moc$")
set(INCLUDE_RULES_SOURCE_EXTENSIONS "\\.(c|cc|cpp|cxx|h|hh|hpp|inc|ipp)$")

# True in <out> when <path> lies in one of the folders given (each written with its slash).
function(_include_rules_under path out)
  foreach(folder IN LISTS ARGN)
    string(FIND "${path}" "${folder}" at)
    if(at EQUAL 0)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# The names of the headers only Qt Widgets provides, from an installed Qt's include folder
# (the one holding QtWidgets/, QtGui/ and QtCore/): QtWidgets/ also forwards a few headers
# that now live in QtGui (qaction.h), and those are no widgets.
function(include_rules_widget_headers qt_include_root out)
  set(names)
  if(IS_DIRECTORY "${qt_include_root}/QtWidgets")
    file(GLOB names RELATIVE "${qt_include_root}/QtWidgets" "${qt_include_root}/QtWidgets/*")
    foreach(module QtGui QtCore)
      file(GLOB others RELATIVE "${qt_include_root}/${module}" "${qt_include_root}/${module}/*")
      if(others)
        list(REMOVE_ITEM names ${others})
      endif()
    endforeach()
  endif()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# Checks the includes of every source among FILES (paths from ROOT, the project's files) and
# sets OUT to one line per broken rule: "<file>: #include <what>: <why>".
# WIDGET_HEADERS names the Qt Widgets headers included without their module folder.
function(include_rule_violations)
  cmake_parse_arguments(arg "" "ROOT;OUT" "FILES;WIDGET_HEADERS" ${ARGN})

  # Every tail of a project header's path, to catch one included by a part of its path.
  set(tails)
  foreach(file IN LISTS arg_FILES)
    if(file MATCHES "\\.(h|hh|hpp|inc|ipp)$")
      set(tail "${file}")
      while(TRUE)
        list(APPEND tails "${tail}")
        string(FIND "${tail}" "/" slash)
        if(slash EQUAL -1)
          break()
        endif()
        math(EXPR slash "${slash} + 1")
        string(SUBSTRING "${tail}" ${slash} -1 tail)
      endwhile()
    endif()
  endforeach()

  set(violations)
  foreach(file IN LISTS arg_FILES)
    if(NOT file MATCHES "${INCLUDE_RULES_SOURCE_EXTENSIONS}" OR NOT EXISTS "${arg_ROOT}/${file}")
      continue()
    endif()
    _include_rules_under("${file}" may_use_widgets ${INCLUDE_RULES_WIDGET_FOLDERS})
    _include_rules_under("${file}" may_use_engine ${INCLUDE_RULES_ENGINE_FOLDERS})
    _include_rules_under("${file}" is_test ${INCLUDE_RULES_TEST_FOLDERS})
    string(REGEX REPLACE "/.*" "" layer "${file}")
    set(layer_known FALSE)
    set(layer_may)
    foreach(entry IN LISTS INCLUDE_RULES_LAYERS)
      if(entry MATCHES "^${layer}:(.*)$")
        set(layer_known TRUE)
        string(REPLACE " " ";" layer_may "${CMAKE_MATCH_1}")
      endif()
    endforeach()

    file(STRINGS "${arg_ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
        continue()
      endif()
      set(bracket "${CMAKE_MATCH_1}")
      set(name "${CMAKE_MATCH_2}")
      if(bracket STREQUAL "<")
        set(what "<${name}>")
      else()
        set(what "\"${name}\"")
      endif()
      set(why)

      # Where the header is in the tree: from the root, or only by a part of its path.
      set(from_root FALSE)
      if(name IN_LIST arg_FILES)
        set(from_root TRUE)
      endif()
      set(generated FALSE)
      foreach(pattern IN LISTS INCLUDE_RULES_GENERATED)
        if(name MATCHES "${pattern}")
          set(generated TRUE)
        endif()
      endforeach()

      if(bracket STREQUAL "<")
        if(name IN_LIST tails)
          set(why "a project header in <>: include it in quotes by its path from the repository root")
        elseif(NOT may_use_widgets AND (name MATCHES "^QtWidgets(/|$)" OR name IN_LIST arg_WIDGET_HEADERS))
          set(why "Qt Widgets outside ui/")
        endif()
      elseif(NOT from_root AND NOT generated)
        set(why "not a path from the repository root")
      elseif(NOT may_use_widgets AND name MATCHES "^ui/")
        set(why "ui/ included from below it")
      elseif(NOT may_use_engine AND name MATCHES "^engine/"
             AND NOT name IN_LIST INCLUDE_RULES_ENGINE_PUBLIC
             AND NOT (is_test AND name IN_LIST INCLUDE_RULES_ENGINE_TEST_SEAMS))
        set(why "an engine internal: outside engine/ only engine/imgconv.h")
      elseif(layer_known AND name MATCHES "^([^/]+)/")
        set(target "${CMAKE_MATCH_1}")
        if(NOT target STREQUAL layer AND NOT target IN_LIST layer_may)
          set(why "${layer}/ may not include ${target}/ (the layer table)")
        endif()
      endif()
      if(why)
        list(APPEND violations "${file}: #include ${what}: ${why}")
      endif()
    endforeach()
  endforeach()
  set(${arg_OUT} "${violations}" PARENT_SCOPE)
endfunction()
