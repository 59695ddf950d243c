# Builds the Debian package from BUILD_DIR with CPack and checks it as a user would meet it:
# the file list against LAYOUT, the control fields and the absence of maintainer scripts,
# then, unpacked into a scratch root, the programs run from there (one real conversion of a
# document SAMPLE_TOOL writes and then checks), the launcher and the AppStream metadata pass
# their validators, and lintian reports no error.
# Run with -DBUILD_DIR= -DWORK_DIR= -DVERSION= -DMULTIARCH= -DLAYOUT= -DSAMPLE_TOOL= -DCPACK=
# Prints "SKIPPED: ..." and stops when a Debian packaging tool is not installed.
cmake_minimum_required(VERSION 3.25)

foreach(tool dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli)
  string(MAKE_C_IDENTIFIER "${tool}" var)
  find_program(${var} ${tool})
  if(NOT ${var})
    message("SKIPPED: ${tool} is not installed (scripts/install-deps.sh installs it)")
    return()
  endif()
endforeach()
find_program(lintian lintian)

function(run)
  cmake_parse_arguments(arg "" "OUTPUT;WHAT" "COMMAND" ${ARGN})
  execute_process(COMMAND ${arg_COMMAND} RESULT_VARIABLE result OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${arg_WHAT} failed (${result}):\n${out}\n${err}")
  endif()
  if(arg_OUTPUT)
    set(${arg_OUTPUT} "${out}" PARENT_SCOPE)
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

# ---- Build: gzip instead of the release's xz only to keep the test quick ------------------
run(WHAT "cpack" COMMAND "${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake"
    -B "${WORK_DIR}/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip)
file(GLOB debs "${WORK_DIR}/out/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb, found: ${debs}")
endif()
set(deb "${debs}")

# ---- The file list ---------------------------------------------------------------------------
file(STRINGS "${LAYOUT}" layout_lines REGEX "^[^#]")
set(expected)
foreach(line IN LISTS layout_lines)
  string(REPLACE "@MULTIARCH@" "${MULTIARCH}" line "${line}")
  list(APPEND expected "${line}")
endforeach()

run(WHAT "dpkg-deb -c" COMMAND "${dpkg_deb}" -c "${deb}" OUTPUT listing)
string(REPLACE "\n" ";" listing "${listing}")
set(actual)
set(problems)
foreach(line IN LISTS listing)
  if(line STREQUAL "")
    continue()
  endif()
  # -rw-r--r-- root/root      1234 2026-12-16 06:31 ./usr/share/...
  if(NOT line MATCHES "^([-dlrwxst]+) ([^ ]+) +[0-9]+ [0-9-]+ [0-9:]+ \\./(.*)$")
    message(FATAL_ERROR "unexpected dpkg-deb -c line: ${line}")
  endif()
  set(mode "${CMAKE_MATCH_1}")
  set(owner "${CMAKE_MATCH_2}")
  set(path "${CMAKE_MATCH_3}")
  if(NOT owner STREQUAL "root/root")
    list(APPEND problems "${path} is owned by ${owner}")
  endif()
  if(mode MATCHES "^d")
    if(NOT mode STREQUAL "drwxr-xr-x")
      list(APPEND problems "folder ${path} has mode ${mode}")
    endif()
  else()
    list(APPEND actual "${mode} ${path}")
  endif()
endforeach()
set(missing ${expected})
list(REMOVE_ITEM missing ${actual})
set(unexpected ${actual})
list(REMOVE_ITEM unexpected ${expected})
foreach(entry IN LISTS missing)
  list(APPEND problems "missing (or with another mode): ${entry}")
endforeach()
foreach(entry IN LISTS unexpected)
  list(APPEND problems "not in the expected layout: ${entry}")
endforeach()
if(problems)
  string(REPLACE ";" "\n  " problems "${problems}")
  message(FATAL_ERROR "the package's files differ from ${LAYOUT}:\n  ${problems}")
endif()

# ---- Control fields and scripts --------------------------------------------------------------
run(WHAT "dpkg-deb -f" COMMAND "${dpkg_deb}" -f "${deb}" Package Version Depends OUTPUT fields)
if(NOT fields MATCHES "Package: vellora\n" OR NOT fields MATCHES "Version: ${VERSION}\n")
  message(FATAL_ERROR "wrong package name or version:\n${fields}")
endif()
# Dependencies as dpkg-shlibdeps found them, from the programs and from both libraries (the
# renderer is loaded at run time, so only its own entry brings MuPDF's libraries), and the
# packages of the codec libraries the engine loads by name when first needed.
foreach(package libc6 libqt6widgets6 libqt6svg6 libqt6dbus6 libtiff6 libopenjp2-7 libdeflate0
                libmujs2 libjbig2dec0 libjxr0 libavif15 libjxl0.7 libwebp7)
  if(NOT fields MATCHES "Depends: (.*[ ,])?${package}[ ,\n]")
    message(FATAL_ERROR "Depends lacks ${package}:\n${fields}")
  endif()
endforeach()
run(WHAT "dpkg-deb -e" COMMAND "${dpkg_deb}" -e "${deb}" "${WORK_DIR}/control")
foreach(script preinst postinst prerm postrm triggers)
  if(EXISTS "${WORK_DIR}/control/${script}")
    message(FATAL_ERROR "the package has a ${script} script; dpkg triggers refresh the caches")
  endif()
endforeach()

# ---- Unpacked: the programs run from the scratch root ---------------------------------------
set(root "${WORK_DIR}/root")
run(WHAT "dpkg-deb -x" COMMAND "${dpkg_deb}" -x "${deb}" "${root}")
file(MAKE_DIRECTORY "${WORK_DIR}/home" "${WORK_DIR}/config" "${WORK_DIR}/run" "${WORK_DIR}/tmp")
set(user_env "HOME=${WORK_DIR}/home" "XDG_CONFIG_HOME=${WORK_DIR}/config"
             "XDG_RUNTIME_DIR=${WORK_DIR}/run" "TMPDIR=${WORK_DIR}/tmp" "LD_LIBRARY_PATH=")

# Every program and library finds ours by a run path relative to itself, never by the build tree
# and never by an empty entry (which the dynamic loader reads as the current folder).
file(GLOB_RECURSE elf_files LIST_DIRECTORIES false "${root}/usr/bin/*" "${root}/usr/lib/*.so"
     "${root}/usr/lib/*/vellora/*")
foreach(file IN LISTS elf_files)
  execute_process(COMMAND objdump -p "${file}" OUTPUT_VARIABLE dump RESULT_VARIABLE not_elf
                  ERROR_QUIET)
  if(not_elf OR NOT dump MATCHES "(RUNPATH|RPATH) +([^\n]*)")
    continue()
  endif()
  set(run_path "${CMAKE_MATCH_2}")
  if(run_path MATCHES "(^|:)(:|$)" OR run_path MATCHES "/build")
    message(FATAL_ERROR "${file} has the run path '${run_path}'")
  endif()
endforeach()

run(WHAT "vellora-convert --version" OUTPUT version_text
    COMMAND "${CMAKE_COMMAND}" -E env ${user_env} "${root}/usr/bin/vellora-convert" --version)
if(NOT version_text MATCHES "Pelquin Vellora\\) ${VERSION}")
  message(FATAL_ERROR "vellora-convert --version printed: ${version_text}")
endif()

run(WHAT "writing the sample document" COMMAND "${SAMPLE_TOOL}" write "${WORK_DIR}/sample.xps")
file(MAKE_DIRECTORY "${WORK_DIR}/images")
run(WHAT "the unpacked vellora-convert" OUTPUT convert_text
    COMMAND "${CMAKE_COMMAND}" -E env ${user_env} "${root}/usr/bin/vellora-convert"
            --format bmp --colour "True Color" --dpi 96 --output "${WORK_DIR}/images"
            "${WORK_DIR}/sample.xps")
run(WHAT "checking the converted pages" COMMAND "${SAMPLE_TOOL}" check "${WORK_DIR}/images")

# The window starts from the unpacked root (its profile folder appears) and stays open.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen ${user_env}
          "${root}/usr/bin/vellora"
  TIMEOUT 5 RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(NOT IS_DIRECTORY "${WORK_DIR}/config/Pelquin/Vellora" OR result EQUAL 0)
  message(FATAL_ERROR "the unpacked vellora did not start and stay open (result: ${result})")
endif()

# ---- Desktop metadata -----------------------------------------------------------------------
set(app_id com.pelquin.Vellora)
run(WHAT "desktop-file-validate" COMMAND "${desktop_file_validate}"
    "${root}/usr/share/applications/${app_id}.desktop")
run(WHAT "appstreamcli validate" COMMAND "${appstreamcli}" validate --no-net
    "${root}/usr/share/metainfo/${app_id}.metainfo.xml")

# The newest release in the metadata and the change log's entry are this version.
file(READ "${root}/usr/share/metainfo/${app_id}.metainfo.xml" metainfo)
if(NOT metainfo MATCHES "<releases>[ \n]*<release version=\"${VERSION}\"")
  message(FATAL_ERROR "the metainfo's newest release is not ${VERSION}")
endif()
run(WHAT "gzip -dc changelog.gz" OUTPUT changelog
    COMMAND gzip -dc "${root}/usr/share/doc/vellora/changelog.gz")
if(NOT changelog MATCHES "^vellora \\(${VERSION}\\) ")
  message(FATAL_ERROR "the change log's newest entry is not ${VERSION}")
endif()

# Each rendered icon is as large as the folder it sits in says (PNG header: width, height).
foreach(size 16 24 32 48 64 128 256)
  file(READ "${root}/usr/share/icons/hicolor/${size}x${size}/apps/${app_id}.png" header
       OFFSET 16 LIMIT 8 HEX)
  math(EXPR hex "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "00000000" hex "${hex}")
  string(LENGTH "${hex}" length)
  math(EXPR start "${length} - 8")
  string(SUBSTRING "${hex}" ${start} 8 word)
  if(NOT header STREQUAL "${word}${word}")
    message(FATAL_ERROR "the ${size} pixel icon's header says ${header}")
  endif()
endforeach()

# The licence record is machine-readable and names the project's and MuPDF's licence.
file(STRINGS "${root}/usr/share/doc/vellora/copyright" copyright_first LIMIT_COUNT 1)
file(READ "${root}/usr/share/doc/vellora/copyright" copyright)
if(NOT copyright_first MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
   OR NOT copyright MATCHES "\nLicense: AGPL-3\\+\n +GNU AFFERO GENERAL PUBLIC LICENSE"
   OR NOT copyright MATCHES "MuPDF")
  message(FATAL_ERROR "the copyright file is not the machine-readable record expected")
endif()

# ---- lintian: no errors (warnings and notes are reported in the output) ----------------------
if(lintian)
  execute_process(COMMAND "${lintian}" --fail-on error "${deb}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("lintian:\n${out}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "lintian reports errors (${result}):\n${out}\n${err}")
  endif()
else()
  message("lintian is not installed; its check was left out")
endif()

file(REMOVE_RECURSE "${WORK_DIR}")
