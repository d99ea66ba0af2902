# What `cmake --install` puts where (the usual prefixes: bin/, share/...), and
# the Debian package CPack makes of it (scripts/package.sh).
include(GNUInstallDirs)
# Installing and packaging need only the programs, not every test and
# benchmark: scripts/package.sh builds the two programs first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS bytesetasm-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET bytesetasm)
  install(TARGETS bytesetasm RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian looks for a package's licence under this name.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

if(NOT WIN32)
  install(FILES app/bytesetasm.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size 16 32 48 256)
    install(FILES app/icons/bytesetasm-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME bytesetasm.png)
  endforeach()
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR ${BYTESETASM_VENDOR})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_PACKAGE_DESCRIPTION
    "Turns Easy Language byte-set literals such as { 85, 139, 236 } into a 32-bit x86\nassembly listing (Intel syntax) and assembles listings back, in a small\nwindow (bytesetasm) or from the command line (bytesetasm-cli).")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${BYTESETASM_VENDOR})
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps names the libraries the programs link (Capstone, Zydis, Qt's
# widgets, the C and C++ run-times); Qt finds its platform plugins only at
# run time, so the window needs them named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET bytesetasm)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
include(CPack)
