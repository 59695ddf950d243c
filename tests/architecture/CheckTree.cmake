# Fails when a file of the tree breaks a rule, naming each place that does: with
# -DRULES=includes the rules of IncludeRules.cmake, with -DRULES=namespaces those of
# NamespaceRules.cmake.
# Usage: cmake -DSOURCE_DIR=<repository> -DRULES=includes|namespaces
#              [-DQT_INCLUDE_ROOT=<folder holding QtWidgets/>] -P CheckTree.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/IncludeRules.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/NamespaceRules.cmake)

# The project's files: what git tracks (a build folder inside the tree holds generated sources
# that are no business of these rules); where git cannot say (a source tarball, a checkout git
# will not read for its owner), the files found under the root, build folders aside.
find_program(GIT git)
set(files)
set(listed FALSE)
if(GIT AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" ls-files
                  OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(result EQUAL 0)
    string(REPLACE "\n" ";" files "${listing}")
    list(REMOVE_DUPLICATES files)
    set(listed TRUE)
  else()
    message(STATUS "git ls-files failed (${errors}); the files under the root are checked")
  endif()
endif()
if(NOT listed)
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
  list(FILTER files EXCLUDE REGEX "^(build[^/]*|\\.[^/]*)/")
endif()

if(RULES STREQUAL "includes")
  set(widget_headers)
  if(QT_INCLUDE_ROOT)
    include_rules_widget_headers("${QT_INCLUDE_ROOT}" widget_headers)
  endif()
  if(NOT widget_headers)
    message(STATUS "no Qt Widgets headers found: only <QtWidgets/...> counts as Qt Widgets")
  endif()
  include_rule_violations(ROOT "${SOURCE_DIR}" FILES ${files} WIDGET_HEADERS ${widget_headers}
                          OUT violations)
  set(what "include(s)")
  set(rules IncludeRules.cmake)
elseif(RULES STREQUAL "namespaces")
  namespace_rule_violations(ROOT "${SOURCE_DIR}" FILES ${files} OUT violations)
  set(what "file(s)")
  set(rules NamespaceRules.cmake)
else()
  message(FATAL_ERROR "RULES is includes or namespaces, not \"${RULES}\"")
endif()
set(sources ${files})
list(FILTER sources INCLUDE REGEX "${INCLUDE_RULES_SOURCE_EXTENSIONS}")
list(LENGTH sources source_count)
if(violations)
  list(LENGTH violations count)
  list(JOIN violations "\n" text)
  message("${text}")
  message(FATAL_ERROR "${count} ${what} above break the tree's rules (see ${rules})")
endif()
message(STATUS "the ${RULES} of ${source_count} source files follow the rules")
