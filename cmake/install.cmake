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
  # Debian keeps a package's history compressed beside its licence.
  set(changelog ${CMAKE_BINARY_DIR}/changelog.gz)
  add_custom_command(OUTPUT ${changelog}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
  # The manual pages are the programs' --help and --version texts, turned
  # into pages by help2man, so that they say what the programs say (read as
  # UTF-8: in its default C locale help2man makes the labels' names '?').
  find_program(BYTESETASM_HELP2MAN help2man)
  set(pages)
  if(BYTESETASM_HELP2MAN)
    set(name_bytesetasm-cli "byte-set literals to 32-bit x86 assembly and back, on the command line")
    set(name_bytesetasm "window that turns byte-set literals into 32-bit x86 assembly and back")
    foreach(program bytesetasm-cli bytesetasm)
      if(TARGET ${program})
        set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
        add_custom_command(OUTPUT ${page}.gz
          COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
          COMMAND ${BYTESETASM_HELP2MAN} --locale=C.UTF-8 --no-info --section=1 "--name=${name_${program}}"
                  --output=${page} $<TARGET_FILE:${program}>
          COMMAND gzip -9nf ${page}
          DEPENDS ${program} VERBATIM)
        list(APPEND pages ${page}.gz)
      endif()
    endforeach()
  endif()
  # scripts/package.sh builds this target before packaging.
  add_custom_target(release_documents DEPENDS ${changelog} ${pages})
  install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 OPTIONAL)
  # Debian's packages carry no .comment and .note sections (dh_strip removes
  # them with the symbols); nor does this one.
  foreach(program bytesetasm-cli bytesetasm)
    if(TARGET ${program})
      install(CODE "execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment
        --remove-section=.note --strip-unneeded
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")")
    endif()
  endforeach()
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
    "Turns Easy Language byte-set literals such as { 85, 139, 236 } into a\n32-bit x86 assembly listing (Intel syntax) and assembles listings back, in\na small window (bytesetasm) or from the command line (bytesetasm-cli).")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BYTESETASM_VENDOR} <${BYTESETASM_CONTACT}>")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# dpkg-shlibdeps names the libraries the programs link (Capstone, Zydis, Qt's
# widgets, the C and C++ run-times; Qt's X11 platform plugin is part of its
# GUI library). The window's labels are Chinese: without a font that has
# them they are empty boxes, so one of Debian's Simplified Chinese fonts is
# needed too. apt picks the first when none is installed: WenQuanYi Micro Hei
# is 5 MB installed, Noto CJK 91 MB.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET bytesetasm)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "fonts-wqy-microhei | fonts-noto-cjk | fonts-wqy-zenhei | fonts-arphic-uming | fonts-droid-fallback")
endif()
include(CPack)
