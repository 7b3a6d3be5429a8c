# What `cmake --install` puts under the prefix, and the Debian package made
# from it. The installed program finds its pictures and song in
# share/plumwik beside its own bin folder, and keeps each user's pages in the
# user's own data folder (src/settings/user_folder.cpp).
include(GNUInstallDirs)

set(PLUMWIK_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/plumwik)
set(PLUMWIK_APP_ID org.plumwik.Plumwik)

if(TARGET plumwik)
  install(TARGETS plumwik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The print dialog's module, loaded on the first print; a private folder of
# its own, where the program looks for it beside its bin folder.
if(TARGET plumwik_gtk_print)
  install(TARGETS plumwik_gtk_print LIBRARY DESTINATION lib/plumwik)
endif()
install(DIRECTORY ${PLUMWIK_RUN_DIR}/data3 DESTINATION ${PLUMWIK_SHARE_DIR}
        FILES_MATCHING PATTERN "*.dat")
install(FILES ${PLUMWIK_RUN_DIR}/Plumwik3.mid DESTINATION ${PLUMWIK_SHARE_DIR})

# The desktop entry and the metainfo with their translations (po/CMakeLists.txt).
install(FILES ${CMAKE_BINARY_DIR}/packaging/${PLUMWIK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${PLUMWIK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/plumwik.6
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
foreach(size 48 64 128 256)
  install(FILES ${CMAKE_BINARY_DIR}/icons/plumwik-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${PLUMWIK_APP_ID}.png)
endforeach()

# The Debian package: the program, its print dialog module and its data.
# dpkg-shlibdeps finds the shared libraries they link; the fonts were needed
# only to draw the pictures at build time, and the synthesizer needs a General
# MIDI soundfont.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plumwik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Plumwik developers <plumwik@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sticker book for small children")
set(CPACK_PACKAGE_DESCRIPTION "A child picks stickers from eight categories and sticks them on three picture pages, drags, mirrors and removes them, and prints the page, with music and sound effects. Every page comes back as it was left.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont | sf2-soundfont-gm")
# The spoken names: espeak-ng is loaded when the first name is said, so
# dpkg-shlibdeps cannot see it; the library and its voices are named here.
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libespeak-ng1, espeak-ng-data")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
