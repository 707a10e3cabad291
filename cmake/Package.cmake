# The Debian package of what `cmake --install` puts under /usr (tools/package
# configures a build for it and runs `cpack -G DEB`).
set(CPACK_PACKAGE_NAME boxmoor)
set(CPACK_PACKAGE_VENDOR "The Boxmoor developers")
set(CPACK_PACKAGE_CONTACT "The Boxmoor developers <boxmoor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor and build tool for VORN resource archives")
set(CPACK_PACKAGE_DESCRIPTION
  "Boxmoor opens a VORN resource archive (.Arch00) and shows it like a file\n"
  "browser, edits it and saves it as a new archive. Its command line builds an\n"
  "archive from an archive script (.Arch00s) or extracts one, for build\n"
  "pipelines. The package also holds libboxmoor, the engine as a C library.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window runs natively on a Wayland desktop with Qt's Wayland plugin;
# xdg-open finds the programs of the desktop entries.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fuse3")
# The library's shlibs file, and the ldconfig trigger in place of the
# maintainer scripts that cpack's own shlibs support would add.
file(WRITE ${CMAKE_BINARY_DIR}/package-control/shlibs
  "libboxmoor ${BOXMOOR_API_VERSION} boxmoor (>= ${PROJECT_VERSION})\n")
file(WRITE ${CMAKE_BINARY_DIR}/package-control/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_BINARY_DIR}/package-control/shlibs ${CMAKE_BINARY_DIR}/package-control/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Compresses the manual page and adds the copyright and changelog that a
# Debian package carries.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageDocs.cmake)
set(CPACK_BOXMOOR_COPYRIGHT ${CMAKE_CURRENT_LIST_DIR}/debian-copyright)
include(CPack)
