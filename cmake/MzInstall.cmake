# Install rules and the two Debian packages built from them by CPack:
#   mozhu         the program, its shipped data (copied into each user's folder on first start),
#                 launcher, icons and AppStream metainfo
#   mozhu-server  the web service, its systemd unit and start script, the articles and code table
#                 it imports
#   cmake --install build --component program|server [--prefix /usr]
#   cd build && cpack -G DEB
include(GNUInstallDirs)

set(MZ_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(MZ_PACKAGE_MAINTAINER "墨竹中文网 <packages@mozhu.cn>"
    CACHE STRING "Maintainer named in the Debian packages")

# Debian wants its changelogs compressed without a time stamp.
set(MZ_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
add_custom_command(OUTPUT ${MZ_CHANGELOG_GZ}
                   COMMAND sh -c "gzip -9nc '${MZ_PACKAGING}/changelog' > '${MZ_CHANGELOG_GZ}'"
                   DEPENDS ${MZ_PACKAGING}/changelog VERBATIM)
# Manual pages, compressed the same way.
set(MZ_MANPAGES_GZ)
foreach(page mozhu.1 server/mozhu-server.1)
  get_filename_component(name ${page} NAME)
  set(gz ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
  add_custom_command(OUTPUT ${gz} COMMAND sh -c "gzip -9nc '${MZ_PACKAGING}/${page}' > '${gz}'"
                     DEPENDS ${MZ_PACKAGING}/${page} VERBATIM)
  list(APPEND MZ_MANPAGES_GZ ${gz})
endforeach()
add_custom_target(mz_package_changelog ALL DEPENDS ${MZ_CHANGELOG_GZ} ${MZ_MANPAGES_GZ})

# The data the generators write at set-up (code tables, articles, radical pictures) into `folder`
# below the install prefix.
function(mz_install_generated_data folder component)
  install(CODE "
    set(out \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${folder}\")
    message(STATUS \"Generating data: \${out}\")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env MZ_BUILD_DIR=${CMAKE_BINARY_DIR}
                            ${CMAKE_SOURCE_DIR}/scripts/gen-data \"\${out}\" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR \"scripts/gen-data failed: \${rc}\")
    endif()" COMPONENT ${component})
endfunction()

# The program.
install(TARGETS mozhu RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
mz_install_generated_data(${CMAKE_INSTALL_DATADIR}/mozhu/data program)
install(FILES ${MZ_PACKAGING}/cn.mozhu.Mozhu.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT program)
install(FILES ${MZ_PACKAGING}/cn.mozhu.Mozhu.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
        COMPONENT program)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/mozhu-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME cn.mozhu.Mozhu.png
          COMPONENT program)
endforeach()
install(FILES ${MZ_PACKAGING}/copyright ${MZ_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mozhu
        COMPONENT program)
install(FILES ${CMAKE_BINARY_DIR}/packaging/mozhu.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)

# The service.
if(TARGET mozhu-server)
  install(TARGETS mozhu-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
  mz_install_generated_data(${CMAKE_INSTALL_DATADIR}/mozhu-server server)
  install(PROGRAMS ${MZ_PACKAGING}/server/start DESTINATION lib/mozhu-server COMPONENT server)
  install(FILES ${MZ_PACKAGING}/server/mozhu-server.service DESTINATION lib/systemd/system COMPONENT server)
  install(FILES ${MZ_PACKAGING}/server/mozhu-server.default DESTINATION /etc/default RENAME mozhu-server
          COMPONENT server)
  install(FILES ${MZ_PACKAGING}/copyright ${MZ_CHANGELOG_GZ} ${CMAKE_SOURCE_DIR}/server/README.md
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mozhu-server COMPONENT server)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/mozhu-server.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT server)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mozhu)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "墨竹中文网")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MZ_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME mozhu)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION education)
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION "Chinese type-along typing trainer (墨竹跟打器)
A passage from a chat group or a file is shown and retyped with the typist's
own input method; the trainer compares, colours and pages it, measures speed,
keystrokes and code length, and writes a verifiable result line to send back
to the group.")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS
    "fonts-noto-cjk, libqt5sql5-sqlite, libqt5multimedia5-plugins, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SUGGESTS "qtwayland5, mozhu-server")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME mozhu-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION web)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "web service of the 墨竹 typing trainer (墨竹中文网)
Signed API for the type-along trainer: accounts, results and rankings,
competitions, speech for listen-and-type, split diagrams, downloads and the
site's pages. SQLite by default; PostgreSQL for several service processes
sharing one database.")
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser, espeak-ng-data, libqt5sql5-sqlite, libqt5sql5-psql")
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS "postgresql")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${MZ_PACKAGING}/server/postinst ${MZ_PACKAGING}/server/prerm ${MZ_PACKAGING}/server/postrm
    ${MZ_PACKAGING}/server/conffiles)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
