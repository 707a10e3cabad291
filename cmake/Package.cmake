# The Debian packages of what `cmake --install` puts under /usr (tools/package
# configures a build for it and runs `cpack -G DEB`): boxmoor (the program and
# its desktop files), libboxmoor1 (the C library) and libboxmoor-dev (its
# header, link and pkg-config file).
set(CPACK_PACKAGE_NAME boxmoor)
set(CPACK_PACKAGE_VENDOR "The Boxmoor developers")
set(CPACK_PACKAGE_CONTACT "The Boxmoor developers <boxmoor@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified library development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME boxmoor)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_UNSPECIFIED_DESCRIPTION
  "editor and build tool for VORN resource archives\n"
  "Boxmoor opens a VORN resource archive (.Arch00) and shows it like a file\n"
  "browser, edits it and saves it as a new archive. Its command line builds an\n"
  "archive from an archive script (.Arch00s) or extracts one, for build\n"
  "pipelines. File manager actions extract and build archives.")
# The window runs natively on a Wayland desktop with Qt's Wayland plugin;
# xdg-open finds the programs of the desktop entries.
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libboxmoor${BOXMOOR_API_VERSION})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION
  "C library for VORN resource archives\n"
  "libboxmoor reads, extracts and builds VORN resource archives (.Arch00) with\n"
  "the engine of Boxmoor.")
# The library's shlibs file, and the ldconfig trigger that Debian asks for
# beside the maintainer scripts cpack writes.
set(control ${CMAKE_BINARY_DIR}/package-control)
file(WRITE ${control}/shlibs
  "libboxmoor ${BOXMOOR_API_VERSION} libboxmoor${BOXMOOR_API_VERSION} (>= ${PROJECT_VERSION})\n")
file(WRITE ${control}/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${control}/shlibs ${control}/triggers)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libboxmoor-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
  "libboxmoor${BOXMOOR_API_VERSION} (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
  "C library for VORN resource archives (development files)\n"
  "The header boxmoor.h and the pkg-config file boxmoor.pc for programs that\n"
  "build against libboxmoor.")
foreach(description UNSPECIFIED LIBRARY DEVELOPMENT)
  string(JOIN "" CPACK_COMPONENT_${description}_DESCRIPTION
    ${CPACK_COMPONENT_${description}_DESCRIPTION})
endforeach()

# Compresses the manual page and adds the copyright and changelog that every
# Debian package carries.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageDocs.cmake)
set(CPACK_BOXMOOR_COPYRIGHT ${CMAKE_CURRENT_LIST_DIR}/debian-copyright)
set(CPACK_BOXMOOR_PACKAGES
  "Unspecified=boxmoor;library=libboxmoor${BOXMOOR_API_VERSION};development=libboxmoor-dev")
include(CPack)
