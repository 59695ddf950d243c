# Fails unless LIBRARY's dynamic symbol table defines exactly the renderer's entry points and
# its ordinal table. Run with: cmake -DNM=... -DLIBRARY=... -P CheckExports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(names)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* ([^ ]+)$" "\\1" name "${line}")
  list(APPEND names ${name})
endforeach()
list(SORT names)
set(expected PageRip_AddImagePdfPage PageRip_BeginImagePdf PageRip_CountPages
  PageRip_DeleteInstance PageRip_EndImagePdf PageRip_Exit PageRip_GetLastError
  PageRip_GetWarnings PageRip_InitWithArgs PageRip_NewInstance PageRip_PageSize PageRip_PageText PageRip_RenderRows
  PageRip_SetAntiAlias PageRip_SetBackground PageRip_SetStamp PageRip_WritePdf pagerip_ordinal_count pagerip_ordinals)
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "exported: ${names}\nexpected: ${expected}")
endif()
message(STATUS "exports: ${names}")
