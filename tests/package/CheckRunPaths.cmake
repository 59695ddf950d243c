# Fails when a built program or library has an empty entry in its run path: the dynamic loader
# reads one as the current folder and would look there first for every library.
# Usage: cmake -DFILES="<file>;<file>..." -P CheckRunPaths.cmake
foreach(file IN LISTS FILES)
  execute_process(COMMAND objdump -p "${file}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objdump cannot read ${file}")
  endif()
  if(NOT dump MATCHES "(RUNPATH|RPATH) +([^\n]*)")
    continue()
  endif()
  set(run_path "${CMAKE_MATCH_2}")
  if(run_path MATCHES "(^|:)(:|$)")
    message(FATAL_ERROR "${file} has an empty entry in its run path '${run_path}'")
  endif()
  message(STATUS "${file}: ${run_path}")
endforeach()
