# Shows that a test which needs the sample documents or the findings fails, naming what is
# missing, when VELLORA_REQUIRE_SAMPLES=1 and they are not where VELLORA_XPS_CORPUS points, and
# that without the variable it skips (or, for a test that only adds the samples to documents of
# its own, passes).
# Usage: cmake -DWORK_DIR=<scratch folder> -DPAGERIP_TESTS=<binary> -DCLI_TESTS=<binary>
#              -DJOB_TESTS=<binary> -P CheckRequiredSamples.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/empty")
set(absent "${WORK_DIR}/absent")

# <binary>|<test filter>|<VELLORA_XPS_CORPUS>|<named in the failure>|<outcome without the variable>
set(cases
  "${PAGERIP_TESTS}|MinbarCorpus.SizesFollowTheResolution|${absent}|${absent}|SKIPPED"
  "${PAGERIP_TESTS}|MinbarCorpus.PagesMatchMuPdfInCountSizeAndContent|${WORK_DIR}/empty|${WORK_DIR}/empty/minbar|SKIPPED"
  "${CLI_TESTS}|Cli.PagesThatHeldTheRendererForMinutesConvertWithinAShortPageTimeLimit|${absent}|${WORK_DIR}/findings/glyphs-stall.xps|SKIPPED"
  "${JOB_TESTS}|RealPipeline.OneWorkerAndSeveralWriteTheSameBytes|${absent}|${absent}|OK")

set(faults "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 program)
  list(GET fields 1 filter)
  list(GET fields 2 corpus)
  list(GET fields 3 named)
  list(GET fields 4 quiet)

  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env VELLORA_REQUIRE_SAMPLES=1 VELLORA_XPS_CORPUS=${corpus}
            ${program} --gtest_filter=${filter}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 300)
  string(FIND "${out}" "VELLORA_REQUIRE_SAMPLES is set and" said)
  string(FIND "${out}" "${named} is missing" told)
  if(code EQUAL 0 OR said EQUAL -1 OR told EQUAL -1)
    string(APPEND faults "\n${filter} with the samples required: exit ${code}, expected a failure "
                         "naming ${named}:\n${out}")
  endif()

  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=VELLORA_REQUIRE_SAMPLES VELLORA_XPS_CORPUS=${corpus}
            ${program} --gtest_filter=${filter}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 300)
  string(REGEX MATCH "\\[ +${quiet} +\\] ${filter}" outcome "${out}")
  if(NOT code EQUAL 0 OR NOT outcome)
    string(APPEND faults "\n${filter} without the variable: exit ${code}, expected ${quiet}:\n${out}")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
list(LENGTH cases count)
message(STATUS "${count} tests fail without their samples where they are required, and skip or pass elsewhere")
