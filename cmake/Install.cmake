# Install rules and the Debian package.
#
# The usual layout (GNUInstallDirs): bin/lumidial, its data in share/lumidial
# (found from the executable as ../share/lumidial, so an unpacked or moved tree
# works; platform/api/app_folders.h), the desktop entry, the hicolor icons drawn by
# the asset generator, the AppStream metainfo and the package's documents.
# Only the program and its data are installed: no tests, benchmarks or tools.
#
# cpack -G DEB (from a Release build configured with CMAKE_INSTALL_PREFIX=/usr)
# makes the package; its Depends come from the libraries the program links
# (dpkg-shlibdeps) and the run-time packages listed below.
include(GNUInstallDirs)

set(LMD_APP_ID io.github.lumidial.Lumidial)
set(LMD_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/lumidial)
file(RELATIVE_PATH _lmd_data_from_bin /${CMAKE_INSTALL_BINDIR} /${LMD_DATA_INSTALL_DIR})
if(NOT _lmd_data_from_bin STREQUAL "../share/lumidial")
  message(FATAL_ERROR "The program finds its data in ../share/lumidial from its own folder; "
                      "bin and share folders of other names (${CMAKE_INSTALL_BINDIR}, "
                      "${CMAKE_INSTALL_DATADIR}) would hide them from it.")
endif()

set(_lmd_built ${CMAKE_BINARY_DIR}/bin)
set(_lmd_packaging ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS lumidial RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The data folder as the build lays it beside the executable.
install(DIRECTORY ${_lmd_built}/shaders ${_lmd_built}/_misc ${_lmd_built}/assets
        DESTINATION ${LMD_DATA_INSTALL_DIR})
install(DIRECTORY ${_lmd_built}/translations DESTINATION ${LMD_DATA_INSTALL_DIR} OPTIONAL)
file(GLOB _lmd_readmes CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LMD_ReadMe*.txt)
install(FILES ${_lmd_readmes} ${PROJECT_SOURCE_DIR}/rss/lmd_rss.ini DESTINATION ${LMD_DATA_INSTALL_DIR})

# The desktop's view of the program.
install(DIRECTORY ${_lmd_built}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${_lmd_packaging}/lumidial.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${_lmd_packaging}/lumidial.metainfo.xml.in ${CMAKE_BINARY_DIR}/${LMD_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${LMD_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The package's documents: its copyright and a compressed change log.
# (gzip -n: no name or time in the header, so every build gives the same bytes.)
set(_lmd_changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
configure_file(${_lmd_packaging}/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
execute_process(COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/packaging/changelog OUTPUT_FILE ${_lmd_changelog}
                COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${_lmd_packaging}/copyright ${_lmd_changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lumidial)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumidial)
set(CPACK_PACKAGE_VENDOR "Lumidial developers")
set(CPACK_PACKAGE_CONTACT "Lumidial developers <developers@lumidial.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "round desktop clock that looks through to the desktop")
# The synopsis is the summary above; this is the long description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Lumidial is a small round clock without a window frame that floats on the\n"
    "desktop. Its face is made from what lies behind it, passed through three\n"
    "layers of effects, so that the clock seems a lens or a pane of coloured,\n"
    "rippling or frosted glass. It has nine alarms, a stealth mode, an RSS\n"
    "ticker, an SNTP time check and a collection of generative-art demos.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so no library link names them: the X11 platform plugin,
# the Japanese font of every text, the OpenGL drivers.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-noto-cjk, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "sound-theme-freedesktop, xdg-utils, qt6-image-formats-plugins, libqt6svg6")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
