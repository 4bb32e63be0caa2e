# The packages. Native Linux builds: the .debs of the quillora command, with its man page, and
# of the C API's shared library (libquillora1) and its headers (libquillora-dev) (target package,
# CPack). Windows builds: the .msi of the window and the command (target
# installer, wixl). Both take the version from project() and hold stripped binaries.

if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  install(FILES ${PROJECT_SOURCE_DIR}/NOTICE DESTINATION . RENAME NOTICE.txt)
  find_program(QUILLORA_WIXL wixl)
  if(QUILLORA_WIXL)
    set(stage ${PROJECT_BINARY_DIR}/installer-stage)
    set(msi ${PROJECT_BINARY_DIR}/Quillora-${PROJECT_VERSION}-x64.msi)
    add_custom_command(
      OUTPUT ${msi}
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
      COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${stage} --strip
      COMMAND ${CMAKE_COMMAND} -E chdir ${stage}
              ${QUILLORA_WIXL} --arch x64 -D Version=${PROJECT_VERSION} -o ${msi}
              ${PROJECT_SOURCE_DIR}/cmake/quillora.wxs
      DEPENDS Quillora quillora ${PROJECT_SOURCE_DIR}/cmake/quillora.wxs
              ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/NOTICE
      COMMENT "Writing ${msi}"
      VERBATIM)
    add_custom_target(installer DEPENDS ${msi})
  else()
    message(STATUS "wixl not found: no target installer (Debian: wixl)")
  endif()
  return()
endif()

include(GNUInstallDirs)
set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/quillora)

# The man page, from the command's own help.
find_program(QUILLORA_HELP2MAN help2man)
if(QUILLORA_HELP2MAN AND NOT CMAKE_CROSSCOMPILING)
  set(man ${PROJECT_BINARY_DIR}/quillora.1.gz)
  add_custom_command(
    OUTPUT ${man}
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/man-page.sh ${QUILLORA_HELP2MAN} $<TARGET_FILE:quillora>
            ${PROJECT_SOURCE_DIR}/cmake/quillora.h2m ${man}
    DEPENDS quillora ${PROJECT_SOURCE_DIR}/cmake/man-page.sh ${PROJECT_SOURCE_DIR}/cmake/quillora.h2m
    VERBATIM)
  add_custom_target(man-page ALL DEPENDS ${man})
  install(FILES ${man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man not found: no man page, and no target package (Debian: help2man)")
endif()

# Debian keeps a package's licences in /usr/share/doc/PACKAGE/copyright.
file(READ ${PROJECT_SOURCE_DIR}/NOTICE notice)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
file(WRITE ${PROJECT_BINARY_DIR}/copyright "${notice}\n\n${license}")
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${docdir})
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libquillora1
        COMPONENT library)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libquillora-dev
        COMPONENT development)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Navorin)
set(CPACK_PACKAGE_CONTACT "Navorin <quillora@navorin.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The long description under the summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "The quillora command sets a Chinese text as a classical page (columns of N characters
standing side by side from right to left), as a slanted staircase (every character on a line
of its own, each line two spaces further in), or with a marker around every character, and
converts simplified characters to traditional ones. It reads and writes UTF-8 or GBK.")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/check-man-page.cmake)

# One package per component: the command, the shared library, its development files.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL command library development)
set(CPACK_DEBIAN_COMMAND_PACKAGE_NAME quillora)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libquillora1)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
# Below the one summary line of every package, what each holds.
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION
    "The shared library libquillora.so.1 holds Quillora's engine behind a plain C API: the
classical page, the slanted staircase, the marker decoration, the one-to-one
simplified-to-traditional table, and OpenCC's phrase-level conversion between the standards of
written Chinese, whole or streamed.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libquillora-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libquillora1 (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "The development files of libquillora.so.1, Quillora's C API: the header quillora/quillora.h
and the pkg-config file (quillora).")
# libquillora1 tells dpkg-shlibdeps which package holds its soname, and runs ldconfig.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
include(CPack)
