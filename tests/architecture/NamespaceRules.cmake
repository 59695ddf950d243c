# Namespaces follow folders: a file of the program (a folder of the layer table in
# IncludeRules.cmake) that opens a named namespace opens its folder's, the folder's path with
# "::" for "/" (ui/main: ui::main, engine/kit: engine::kit), or one inside it (job::protocol
# in job/). It may open others too, to declare what it only names (namespace settings {
# class ProfileStore; }). Files that open none, such as main.cpp and the C APIs, pass; tests,
# fuzz targets and benchmarks keep namespaces of their own.

# Checks the namespaces of every source among FILES (paths from ROOT) and sets OUT to one line
# per file that does not open its folder's: "<file>: namespace <found>: <why>".
function(namespace_rule_violations)
  cmake_parse_arguments(arg "" "ROOT;OUT" "FILES" ${ARGN})
  set(program_folders)
  foreach(entry IN LISTS INCLUDE_RULES_LAYERS)
    string(REGEX REPLACE ":.*" "" folder "${entry}")
    list(APPEND program_folders "${folder}")
  endforeach()

  set(violations)
  foreach(file IN LISTS arg_FILES)
    if(NOT file MATCHES "${INCLUDE_RULES_SOURCE_EXTENSIONS}" OR NOT file MATCHES "^([^/]+)/"
       OR NOT EXISTS "${arg_ROOT}/${file}")
      continue()
    endif()
    if(NOT CMAKE_MATCH_1 IN_LIST program_folders)
      continue()
    endif()
    get_filename_component(folder "${file}" DIRECTORY)
    string(REPLACE "/" "::" wanted "${folder}")

    file(STRINGS "${arg_ROOT}/${file}" lines REGEX "^[ \t]*namespace[ \t]+[A-Za-z_][A-Za-z0-9_:]*[ \t]*{")
    set(found)
    set(follows FALSE)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*namespace[ \t]+([A-Za-z0-9_:]+).*" "\\1" name "${line}")
      list(APPEND found "${name}")
      if(name STREQUAL wanted OR name MATCHES "^${wanted}::")
        set(follows TRUE)
      endif()
    endforeach()
    if(found AND NOT follows)
      list(REMOVE_DUPLICATES found)
      list(JOIN found ", " found)
      list(APPEND violations "${file}: namespace ${found}: files in ${folder}/ open ${wanted}")
    endif()
  endforeach()
  set(${arg_OUT} "${violations}" PARENT_SCOPE)
endfunction()
