# Every third-party library comes from Debian packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
find_package(TIFF REQUIRED)
find_package(GIF REQUIRED)
find_package(ZLIB REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(OPENJPEG REQUIRED IMPORTED_TARGET libopenjp2)
pkg_check_modules(WEBP REQUIRED IMPORTED_TARGET libwebp libwebpmux)
pkg_check_modules(AVIF REQUIRED IMPORTED_TARGET libavif)
pkg_check_modules(JXL REQUIRED IMPORTED_TARGET libjxl libjxl_threads)
pkg_check_modules(DEFLATE REQUIRED IMPORTED_TARGET libdeflate)
# The sRGB colour profile of full metadata (engine/codecs/MetadataBlocks.cpp).
pkg_check_modules(LCMS2 REQUIRED IMPORTED_TARGET lcms2)

# The engine loads the AVIF, JPEG XL and WebP libraries when it first needs them
# (engine/codecs/CodecLibraries.h) by the sonames of the libraries found here. dpkg-shlibdeps
# cannot see a library loaded by name, so the Debian packages that hold them are collected for
# the package's Depends (VELLORA_LOADED_PACKAGES).
find_program(VELLORA_OBJDUMP NAMES objdump REQUIRED)
find_program(VELLORA_DPKG_QUERY NAMES dpkg-query)
set(VELLORA_LOADED_PACKAGES "")
function(vellora_loaded_library variable libraries name)
  set(found "")
  foreach(library IN LISTS libraries)
    get_filename_component(file "${library}" NAME)
    if(file MATCHES "^lib${name}\\.so")
      set(found "${library}")
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "lib${name}.so is not among the libraries pkg-config gives: ${libraries}")
  endif()
  execute_process(COMMAND "${VELLORA_OBJDUMP}" -p "${found}" OUTPUT_VARIABLE dump
                  RESULT_VARIABLE failed)
  if(failed OR NOT dump MATCHES "SONAME +([^ \n]+)")
    message(FATAL_ERROR "cannot read the soname of ${found}")
  endif()
  set(${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  if(VELLORA_DPKG_QUERY)
    get_filename_component(real "${found}" REALPATH)
    execute_process(COMMAND "${VELLORA_DPKG_QUERY}" -S "${real}" OUTPUT_VARIABLE owner
                    RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND owner MATCHES "^([^:,]+)")
      set(packages ${VELLORA_LOADED_PACKAGES} ${CMAKE_MATCH_1})
      list(REMOVE_DUPLICATES packages)
      set(VELLORA_LOADED_PACKAGES "${packages}" PARENT_SCOPE)
    endif()
  endif()
endfunction()
vellora_loaded_library(VELLORA_AVIF_SONAME "${AVIF_LINK_LIBRARIES}" avif)
vellora_loaded_library(VELLORA_JXL_SONAME "${JXL_LINK_LIBRARIES}" jxl)
vellora_loaded_library(VELLORA_JXL_THREADS_SONAME "${JXL_LINK_LIBRARIES}" jxl_threads)
vellora_loaded_library(VELLORA_WEBP_SONAME "${WEBP_LINK_LIBRARIES}" webp)
vellora_loaded_library(VELLORA_WEBPMUX_SONAME "${WEBP_LINK_LIBRARIES}" webpmux)

# MuPDF ships as static archives; its own dependencies are linked explicitly.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
find_path(MUPDF_INCLUDE_DIR mupdf/fitz.h REQUIRED)
find_library(MUPDF_LIBRARY NAMES libmupdf.a mupdf REQUIRED)
find_library(MUPDF_THIRD_LIBRARY NAMES libmupdf-third.a mupdf-third REQUIRED)
add_library(MuPDF::MuPDF INTERFACE IMPORTED)
target_include_directories(MuPDF::MuPDF INTERFACE ${MUPDF_INCLUDE_DIR})
target_link_libraries(MuPDF::MuPDF INTERFACE
  ${MUPDF_LIBRARY} ${MUPDF_THIRD_LIBRARY} mujs gumbo openjp2 jbig2dec jpeg z m
  PkgConfig::FREETYPE PkgConfig::HARFBUZZ Threads::Threads)

if(VELLORA_BUILD_UI)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Svg Test Network DBus)
endif()
