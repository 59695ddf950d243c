# Installs the build into a fresh prefix and checks that the desktop program finds what it
# needs from there: the libraries through its run path, the help page, launcher and icon in
# the shared data folders. Run with -DBUILD_DIR=... -DWORK_DIR=... -DLIBDIR=... -DDATADIR=...
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "install failed: ${result}")
endif()

foreach(file
    bin/vellora
    bin/vellora-convert
    ${LIBDIR}/libpagerip.so
    ${LIBDIR}/libimgconv.so
    ${LIBDIR}/vellora-render-worker
    ${DATADIR}/vellora/help.html
    ${DATADIR}/applications/com.pelquin.Vellora.desktop
    ${DATADIR}/icons/hicolor/scalable/apps/com.pelquin.Vellora.svg
    ${DATADIR}/icons/hicolor/48x48/apps/com.pelquin.Vellora.png
    ${DATADIR}/metainfo/com.pelquin.Vellora.metainfo.xml)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# The launcher, named by the application id, starts the program with the documents it is
# offered for, and shows the icon of the same name.
file(READ "${prefix}/${DATADIR}/applications/com.pelquin.Vellora.desktop" launcher)
foreach(line "Exec=vellora %F" "Icon=com.pelquin.Vellora" "Type=Application"
        "MimeType=application/vnd.ms-xpsdocument;application/oxps;")
  string(FIND "${launcher}" "${line}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "launcher lacks ${line}")
  endif()
endforeach()

# The installed program starts: it makes its profile folder, and it keeps running until it is
# stopped.
file(MAKE_DIRECTORY "${WORK_DIR}/home" "${WORK_DIR}/config" "${WORK_DIR}/run" "${WORK_DIR}/tmp")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen "HOME=${WORK_DIR}/home"
          "XDG_CONFIG_HOME=${WORK_DIR}/config" "XDG_RUNTIME_DIR=${WORK_DIR}/run"
          "TMPDIR=${WORK_DIR}/tmp" "LD_LIBRARY_PATH=" "${prefix}/bin/vellora"
  TIMEOUT 5
  RESULT_VARIABLE result)
if(NOT IS_DIRECTORY "${WORK_DIR}/config/Pelquin/Vellora")
  message(FATAL_ERROR "the installed program did not start (result: ${result})")
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "the installed program ended by itself instead of showing its window")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
