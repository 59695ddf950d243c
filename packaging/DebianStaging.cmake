# Run by CPack on the staged files before it builds the .deb: Debian wants manual pages and
# the change log compressed with `gzip -9n` (no name, no time stamp, so the same files give
# the same package), which `cmake --install` does not do, and the stripped programs and
# libraries without the .comment and .note sections plain `strip` leaves in them.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(NOT IS_DIRECTORY "${root}/usr")
  message(FATAL_ERROR "no staged files under ${root}")
endif()

find_program(GZIP gzip REQUIRED)
file(GLOB_RECURSE manual_pages "${root}/usr/share/man/*.[1-9]")
file(GLOB change_logs "${root}/usr/share/doc/*/changelog")
foreach(file IN LISTS manual_pages change_logs)
  execute_process(COMMAND "${GZIP}" -9nf "${file}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${file} failed: ${result}")
  endif()
endforeach()

find_program(STRIP strip REQUIRED)
file(GLOB_RECURSE candidates "${root}/usr/bin/*" "${root}/usr/lib/*")
foreach(file IN LISTS candidates)
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46" AND NOT IS_SYMLINK "${file}")
    execute_process(COMMAND "${STRIP}" --remove-section=.comment --remove-section=.note "${file}"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "strip ${file} failed: ${result}")
    endif()
  endif()
endforeach()
