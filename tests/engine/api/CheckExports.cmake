# Fails unless the library's defined dynamic symbols are exactly the engine's C API.
# Usage: cmake -DLIBRARY=<path> -P CheckExports.cmake
set(expected ImgConv_AddFile ImgConv_AddImage ImgConv_AddImageRows ImgConv_ClearFiles ImgConv_Convert ImgConv_Create ImgConv_Destroy
  ImgConv_EndMergedFile ImgConv_GetLastError ImgConv_SetOption)

execute_process(COMMAND nm -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}: ${errors}")
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(found "")
foreach(line IN LISTS lines)
  # "<address> <type> <name>"; version nodes (type A) are not symbols of ours.
  if(line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) ([^ ]+)$")
    if(NOT CMAKE_MATCH_1 STREQUAL "A")
      list(APPEND found ${CMAKE_MATCH_2})
    endif()
  endif()
endforeach()
list(SORT found)

if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exported: ${found}\nexpected: ${expected}")
endif()
message(STATUS "exported symbols: ${found}")
