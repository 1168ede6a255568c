# SPDX-License-Identifier: MIT
# Installation of the desktop integration files, the Debian package and the
# checks of both. Included from the top-level CMakeLists.txt, which installs
# the kelvari executable itself.

set(KELVARI_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(KELVARI_APPSTREAM_ID io.github.kelvari.Kelvari)

install(FILES ${KELVARI_PACKAGING_DIR}/kelvari.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KELVARI_PACKAGING_DIR}/${KELVARI_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${KELVARI_PACKAGING_DIR}/icons/kelvari-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME kelvari.png)
endforeach()
install(FILES ${KELVARI_PACKAGING_DIR}/icons/kelvari.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The man page goes in compressed, as Debian's manual pages are.
set(KELVARI_MANPAGE_GZ ${PROJECT_BINARY_DIR}/kelvari.1.gz)
add_custom_command(
  OUTPUT ${KELVARI_MANPAGE_GZ}
  COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh ${KELVARI_PACKAGING_DIR}/kelvari.1 ${KELVARI_MANPAGE_GZ}
  DEPENDS ${KELVARI_PACKAGING_DIR}/kelvari.1
  COMMENT "Compressing the man page"
  VERBATIM)
add_custom_target(kelvari_manpage ALL DEPENDS ${KELVARI_MANPAGE_GZ})
install(FILES ${KELVARI_MANPAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The licence and the release history travel with the program, in the
# Debian package's machine-readable copyright file and its changelog.
set(KELVARI_CHANGELOG_GZ ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${KELVARI_CHANGELOG_GZ}
  COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/debian/changelog ${KELVARI_CHANGELOG_GZ}
  DEPENDS ${PROJECT_SOURCE_DIR}/debian/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(kelvari_changelog ALL DEPENDS ${KELVARI_CHANGELOG_GZ})
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${KELVARI_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: `make package`, or `cpack -G DEB` in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvari)
set(CPACK_PACKAGE_VENDOR "The Kelvari developers")
set(CPACK_PACKAGE_CONTACT "The Kelvari developers <maintainers@kelvari.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small editor for digitised sound samples")
set(CPACK_PACKAGE_DESCRIPTION
    "Kelvari opens WAV and VOC files or records from the sound card, shows the\n\
waveform, plays the whole sample or a selected block, edits it with cut,\n\
copy, paste and trim, applies reverse, mute and fades, converts channels,\n\
sample width and rate, and saves it as WAV or VOC.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# A native version, as debian/changelog gives it: 1.0.0, with changelog.gz.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps (Qt 6 Widgets, Gui and Core, the C
# and C++ run-times); SDL2 is loaded on the first sound call, so shlibdeps
# cannot see it and it is named here, at the version that has every
# function the editor calls (packaging.sdl_version checks it); the fonts are
# what Qt draws the editor's texts with: Liberation Sans Narrow, and DejaVu
# Sans where it is missing (also in debian/control).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.0.18), fonts-liberation, fonts-dejavu-core")
# Without it Qt runs on Wayland desktops through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)

if(KELVARI_TESTS)
  set(KELVARI_CHECK ${KELVARI_OWN_ENV} ${KELVARI_PACKAGING_DIR}/check)
  add_test(NAME packaging.desktop COMMAND ${KELVARI_CHECK} desktop ${KELVARI_PACKAGING_DIR}/kelvari.desktop)
  add_test(NAME packaging.metainfo
           COMMAND ${KELVARI_CHECK} metainfo ${KELVARI_PACKAGING_DIR}/${KELVARI_APPSTREAM_ID}.metainfo.xml)
  add_test(NAME packaging.manpage COMMAND ${KELVARI_CHECK} manpage ${KELVARI_PACKAGING_DIR}/kelvari.1)
  add_test(NAME packaging.install
           COMMAND ${KELVARI_CHECK} install ${PROJECT_BINARY_DIR} ${KELVARI_PACKAGING_DIR}/install-files.txt)
  add_test(NAME packaging.sdl_version COMMAND ${KELVARI_CHECK} sdl-version ${PROJECT_SOURCE_DIR})
  add_test(NAME packaging.install_uninstall
           COMMAND ${KELVARI_CHECK} install-uninstall ${PROJECT_BINARY_DIR} ${KELVARI_PACKAGING_DIR}/install-files.txt
                   ${PROJECT_SOURCE_DIR}/scripts/install-tree)
  set_tests_properties(packaging.desktop packaging.metainfo packaging.manpage packaging.install
                       packaging.sdl_version packaging.install_uninstall PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
  set_tests_properties(packaging.install packaging.install_uninstall PROPERTIES ENVIRONMENT "CMAKE=${CMAKE_COMMAND}")
endif()
