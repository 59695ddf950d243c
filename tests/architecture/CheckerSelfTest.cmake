# Shows that the checks fail where they should: a small tree with one include per case, good
# and bad, checked with the rules of IncludeRules.cmake, and another with the namespaces files
# open, checked with those of NamespaceRules.cmake; what they report must be exactly what the
# tables expect.
# Usage: cmake -DWORK_DIR=<scratch folder> -P CheckerSelfTest.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/IncludeRules.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/NamespaceRules.cmake)

# Fails naming what <found> and <expected> (lists of reports) do not share.
function(expect_reports what found expected)
  set(missed ${expected})
  set(wrong ${found})
  if(found)
    list(REMOVE_ITEM missed ${found})
  endif()
  if(expected)
    list(REMOVE_ITEM wrong ${expected})
  endif()
  if(missed OR wrong)
    list(JOIN missed "\n  " missed)
    list(JOIN wrong "\n  " wrong)
    message(FATAL_ERROR "the ${what} check is wrong\nnot reported:\n  ${missed}\nreported wrongly:\n  ${wrong}")
  endif()
  list(LENGTH expected count)
  message(STATUS "${what} check: the ${count} faults reported and no other")
endfunction()

# <file> | <include, as written after #include> | <why it breaks a rule, or "-" when it does not>
set(cases
  "ui/main/Window.cpp|<QWidget>|-"
  "ui/main/Window.cpp|\"ui/dialog/Builder.h\"|-"
  "tests/ui/main/WindowTest.cpp|<QtWidgets/QDialog>|-"
  "tests/ui/main/WindowTest.cpp|\"WindowTest.moc\"|-"
  "settings/Store.cpp|\"ui/dialog/Builder.h\"|ui/ included from below it"
  "settings/Store.cpp|<QString>|-"
  "job/Job.cpp|<QDialog>|Qt Widgets outside ui/"
  "job/Job.cpp|<QtWidgets/QLabel>|Qt Widgets outside ui/"
  "job/Job.cpp|<QtWidgets>|Qt Widgets outside ui/"
  "job/Job.cpp|<qaction.h>|-"
  "tests/uikit/Helper.cpp|<QWidget>|Qt Widgets outside ui/"
  "cli/main.cpp|\"engine/imgconv.h\"|-"
  "cli/main.cpp|\"engine/kit/Image.h\"|an engine internal: outside engine/ only engine/imgconv.h"
  "job/Job.cpp|\"engine/io/FaultSeam.h\"|an engine internal: outside engine/ only engine/imgconv.h"
  "tests/job/JobTest.cpp|\"engine/io/FaultSeam.h\"|-"
  "tests/job/JobTest.cpp|\"engine/kit/Image.h\"|an engine internal: outside engine/ only engine/imgconv.h"
  "tests/engine/kit/ImageTest.cpp|\"engine/kit/Image.h\"|-"
  "fuzz/DecodeFuzzer.cpp|\"engine/kit/Image.h\"|-"
  "bench/engine/Once.cpp|\"engine/kit/Image.h\"|-"
  "bench/tiff/Once.cpp|\"engine/kit/Image.h\"|an engine internal: outside engine/ only engine/imgconv.h"
  "engine/kit/Image.cpp|\"engine/kit/Image.h\"|-"
  "engine/kit/Resize.cpp|\"kit/Image.h\"|not a path from the repository root"
  "engine/kit/Rotate.cpp|\"Image.h\"|not a path from the repository root"
  "engine/kit/Gray.cpp|<engine/kit/Image.h>|a project header in <>: include it in quotes by its path from the repository root"
  "engine/kit/Bmp.cpp|<kit/Image.h>|a project header in <>: include it in quotes by its path from the repository root"
  "engine/imgconv.h|\"imgconv_export.h\"|-"
  "engine/kit/Tiff.cpp|<tiffio.h>|-"
  "job/Job.cpp|\"settings/Store.h\"|-"
  "settings/Store.cpp|\"job/Job.h\"|settings/ may not include job/ (the layer table)"
  "settings/Store.cpp|\"engine/imgconv.h\"|settings/ may not include engine/ (the layer table)"
  "common/Paths.cpp|\"platform/Folders.h\"|common/ may not include platform/ (the layer table)"
  "render/Page.cpp|\"platform/Folders.h\"|-"
  "resources/templates/Main.cpp|\"job/Job.h\"|resources/ may not include job/ (the layer table)"
  "tests/settings/StoreTest.cpp|\"job/Job.h\"|-"
  "cli/Options.h|  #  include \"settings/Missing.h\"|not a path from the repository root")

# Headers the includes above point at, and a stand-in Qt include folder: QtWidgets/ holds
# QWidget, QDialog, QLabel and a forwarding qaction.h that QtGui/ has too.
set(headers ui/dialog/Builder.h engine/imgconv.h engine/kit/Image.h engine/io/FaultSeam.h
  job/Job.h settings/Store.h platform/Folders.h)
set(tree "${WORK_DIR}/tree")
set(qt "${WORK_DIR}/qt")
file(REMOVE_RECURSE "${WORK_DIR}")
foreach(header IN LISTS headers)
  file(WRITE "${tree}/${header}" "#pragma once\n")
endforeach()
foreach(name QWidget QDialog QLabel qaction.h)
  file(WRITE "${qt}/QtWidgets/${name}" "")
endforeach()
file(WRITE "${qt}/QtGui/qaction.h" "")

set(files ${headers})
set(expected)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 include)
  list(GET parts 2 why)
  if(NOT include MATCHES "#")
    set(include "#include ${include}")
  endif()
  file(APPEND "${tree}/${file}" "${include}\n")
  list(APPEND files "${file}")
  if(NOT why STREQUAL "-")
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" written "${include}")
    list(APPEND expected "${file}: #include ${written}: ${why}")
  endif()
endforeach()
list(REMOVE_DUPLICATES files)

include_rules_widget_headers("${qt}" widget_headers)
set(expected_widget_headers QDialog QLabel QWidget)
list(SORT widget_headers)
if(NOT widget_headers STREQUAL expected_widget_headers)
  message(FATAL_ERROR "widget headers: ${widget_headers}\nexpected: ${expected_widget_headers}")
endif()

include_rule_violations(ROOT "${tree}" FILES ${files} WIDGET_HEADERS ${widget_headers}
                        OUT found)
expect_reports(include "${found}" "${expected}")

# <file> | <the namespaces it opens, "," between them> | <what is wrong, or "-">
set(namespace_cases
  "ui/main/Window.cpp|ui::main|-"
  "ui/main/Forward.h|settings,ui::controls,ui::main|-"
  "ui/main/Old.cpp|mainwindow|namespace mainwindow: files in ui/main/ open ui::main"
  "ui/main/Elsewhere.h|settings|namespace settings: files in ui/main/ open ui::main"
  "engine/kit/Gray.cpp|engine|namespace engine: files in engine/kit/ open engine::kit"
  "engine/kit/Image.cpp|engine::kit|-"
  "job/WorkerProtocol.cpp|settings,job::protocol|-"
  "job/Jobs.cpp|jobs|namespace jobs: files in job/ open job"
  "resources/templates/About.h|resources::templates,about|-"
  "cli/main.cpp||-"
  "tests/ui/main/WindowTest.cpp|windowtest|-"
  "fuzz/Scratch.cpp|fuzzsupport|-")
set(ns_tree "${WORK_DIR}/namespaces")
set(ns_files)
set(ns_expected)
foreach(case IN LISTS namespace_cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 opened)
  list(GET parts 2 why)
  set(text "namespace {\n}  // namespace\n")
  string(REPLACE "," ";" opened "${opened}")
  foreach(name IN LISTS opened)
    string(APPEND text "namespace ${name} {\nnamespace ids = other::names;\n}  // namespace ${name}\n")
  endforeach()
  file(WRITE "${ns_tree}/${file}" "${text}")
  list(APPEND ns_files "${file}")
  if(NOT why STREQUAL "-")
    list(APPEND ns_expected "${file}: ${why}")
  endif()
endforeach()
namespace_rule_violations(ROOT "${ns_tree}" FILES ${ns_files} OUT found)
expect_reports(namespace "${found}" "${ns_expected}")
