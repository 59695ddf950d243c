# The Debian package, built by CPack from a configured and built tree:
#     cpack -G DEB            (in the build folder; scripts/package.sh does all of it)
# One binary package, vellora, holding what `cmake --install` lays out except the engine's
# development header. Its dependencies come from dpkg-shlibdeps; the libraries sit in the
# project's own folder (VELLORA_INSTALL_PRIVATEDIR), which the programs reach through their
# run path. No maintainer scripts: the icon, desktop and MIME caches are refreshed by the
# triggers of the packages that own them.

# Libraries and helper programs in the private folder need no run path but their own folder.
foreach(target imgconv pagerip)
  if(TARGET ${target})
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "")
  endif()
endforeach()
if(TARGET vellora-render-worker)
  set_target_properties(vellora-render-worker PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellora)
set(CPACK_PACKAGE_VENDOR Pelquin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Pelquin <packages@pelquin.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert XPS documents into image files")
set(CPACK_PACKAGE_DESCRIPTION [=[
Pelquin Vellora is a batch converter for XPS and OpenXPS documents. Every page
of every document becomes an image file in one of twelve formats (JPEG, TIFF,
BMP, PNG, GIF, PCX, WMF, EMF, TGA, JPEG 2000 as JP2 or JPC, Sun Raster), or one
page of a multi-page TIFF file.

This package holds the desktop program vellora and the command-line converter
vellora-convert, for scripts and file managers.]=])
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
# Only the programs' files; the header of the engine's C API (component Development) stays out.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/DebianStaging.cmake)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.pelquin.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries the engine loads by name (cmake/Dependencies.cmake), which dpkg-shlibdeps
# cannot see.
list(JOIN VELLORA_LOADED_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_THREADS 0)  # xz on every core

include(CPack)
