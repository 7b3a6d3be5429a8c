# What `cmake --install` puts under the prefix, and the Debian package made
# from it. The installed program finds its pictures and song in
# share/plumwik beside its own program folder, and keeps each user's pages in
# the user's own data folder (src/settings/user_folder.cpp).
#
# Two layouts share every data file. `cmake --install` puts the program in
# bin/ and its print dialog program in lib/plumwik/. The package follows
# Debian's rules for games: the program in /usr/games, the print dialog under
# the multiarch folder (where a package keeps programs of its own built for
# one architecture), and a menu entry that starts
# /usr/games/plumwik whatever the session's PATH. The shared files are the
# default component; the plain layout's own are the component "plain", which
# the package leaves out, and the package's are the component "debian", which
# a plain install leaves out.
include(GNUInstallDirs)

set(PLUMWIK_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/plumwik)
set(PLUMWIK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/plumwik)
set(PLUMWIK_APP_ID org.plumwik.Plumwik)
set(PLUMWIK_PACKAGE_PREFIX /usr)
set(PLUMWIK_PACKAGE_PROGRAM_DIR games)
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(PLUMWIK_PACKAGE_MODULE_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/plumwik)
else()
  set(PLUMWIK_PACKAGE_MODULE_DIR lib/plumwik)
endif()
set(PLUMWIK_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)

if(TARGET plumwik)
  install(TARGETS plumwik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT plain)
  install(TARGETS plumwik RUNTIME DESTINATION ${PLUMWIK_PACKAGE_PROGRAM_DIR}
          COMPONENT debian EXCLUDE_FROM_ALL)
endif()
# The print dialog program, started for each print; a private folder of its
# own, where the program looks for it beside its program folder.
if(TARGET plumwik_print_dialog)
  install(TARGETS plumwik_print_dialog RUNTIME DESTINATION lib/plumwik COMPONENT plain)
  install(TARGETS plumwik_print_dialog RUNTIME DESTINATION ${PLUMWIK_PACKAGE_MODULE_DIR}
          COMPONENT debian EXCLUDE_FROM_ALL)
endif()
install(DIRECTORY ${PLUMWIK_RUN_DIR}/data3 DESTINATION ${PLUMWIK_SHARE_DIR}
        FILES_MATCHING PATTERN "*.dat")
install(FILES ${PLUMWIK_RUN_DIR}/Plumwik3.mid DESTINATION ${PLUMWIK_SHARE_DIR})

# The menu entry and the metainfo with their translations (po/CMakeLists.txt).
# The entry as made for a plain install finds plumwik on the PATH; the
# package's names the program's full path.
set(PLUMWIK_DESKTOP_ENTRY ${PLUMWIK_PACKAGING_DIR}/${PLUMWIK_APP_ID}.desktop)
set(PLUMWIK_PACKAGE_DESKTOP_ENTRY ${PLUMWIK_PACKAGING_DIR}/debian/${PLUMWIK_APP_ID}.desktop)
add_custom_command(
  OUTPUT ${PLUMWIK_PACKAGE_DESKTOP_ENTRY}
  COMMAND ${CMAKE_COMMAND} -DIN=${PLUMWIK_DESKTOP_ENTRY} -DOUT=${PLUMWIK_PACKAGE_DESKTOP_ENTRY}
          -DEXEC=${PLUMWIK_PACKAGE_PREFIX}/${PLUMWIK_PACKAGE_PROGRAM_DIR}/plumwik
          -P ${CMAKE_SOURCE_DIR}/cmake/package_desktop_entry.cmake
  DEPENDS ${PLUMWIK_DESKTOP_ENTRY} ${CMAKE_SOURCE_DIR}/cmake/package_desktop_entry.cmake
  COMMENT "The package's menu entry"
  VERBATIM)
add_custom_target(plumwik_package_desktop_entry ALL DEPENDS ${PLUMWIK_PACKAGE_DESKTOP_ENTRY})
add_dependencies(plumwik_package_desktop_entry plumwik_translations)
install(FILES ${PLUMWIK_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT plain)
install(FILES ${PLUMWIK_PACKAGE_DESKTOP_ENTRY}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT debian EXCLUDE_FROM_ALL)

install(FILES ${PLUMWIK_PACKAGING_DIR}/${PLUMWIK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 64 128 256)
  install(FILES ${CMAKE_BINARY_DIR}/icons/plumwik-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${PLUMWIK_APP_ID}.png)
endforeach()

# The man page and the changelog go compressed, as Debian keeps them; gzip -n
# leaves out the name and time, so the same text compresses to the same bytes.
set(PLUMWIK_COMPRESSED_DOCS)
foreach(doc plumwik.6 changelog)
  add_custom_command(
    OUTPUT ${PLUMWIK_PACKAGING_DIR}/${doc}.gz
    COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" sh
            ${CMAKE_SOURCE_DIR}/packaging/${doc} ${PLUMWIK_PACKAGING_DIR}/${doc}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${doc}
    COMMENT "Compressing ${doc}"
    VERBATIM)
  list(APPEND PLUMWIK_COMPRESSED_DOCS ${PLUMWIK_PACKAGING_DIR}/${doc}.gz)
endforeach()
add_custom_target(plumwik_docs ALL DEPENDS ${PLUMWIK_COMPRESSED_DOCS})
install(FILES ${PLUMWIK_PACKAGING_DIR}/plumwik.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${PLUMWIK_PACKAGING_DIR}/changelog.gz
              ${CMAKE_SOURCE_DIR}/CREDITS
        DESTINATION ${PLUMWIK_DOC_DIR})

# Everything the package holds, for a build that makes only the package.
add_custom_target(plumwik_package_contents)
foreach(target plumwik plumwik_gtk_print plumwik_art plumwik_docs)
  if(TARGET ${target})
    add_dependencies(plumwik_package_contents ${target})
  endif()
endforeach()

# The Debian package: the program, its print dialog program and its data.
# dpkg-shlibdeps finds the shared libraries they link; the fonts were needed
# only to draw the pictures at build time, and the synthesizer needs a General
# MIDI soundfont.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plumwik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The package's Maintainer field, a setting of the build (CPack takes
# CPACK_DEBIAN_PACKAGE_MAINTAINER first when it is set).
set(CPACK_PACKAGE_CONTACT "Plumwik developers <developers@plumwik.org>"
    CACHE STRING "The package's maintainer: a name and an address")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sticker book for small children")
# Wrapped: Debian's tools show each line as it stands.
set(CPACK_PACKAGE_DESCRIPTION
    "A child picks stickers from eight categories and sticks them on three\n"
    "picture pages, drags, mirrors and removes them, and prints the page,\n"
    "with music and sound effects. Every page comes back as it was left.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "timgm6mb-soundfont | sf2-soundfont-gm")
# The spoken names: espeak-ng is loaded when the first name is said, so
# dpkg-shlibdeps cannot see it; the library and its voices are named here.
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libespeak-ng1, espeak-ng-data")
set(CPACK_PACKAGING_INSTALL_PREFIX ${PLUMWIK_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)
# The files every install gets, then the package's own layout.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};Plumwik;Unspecified;/"
    "${CMAKE_BINARY_DIR};Plumwik;debian;/")
# Reproducible: every time in the package is the last commit's (CPack takes
# SOURCE_DATE_EPOCH for the archives' times), unless the caller set one.
set(CPACK_PROJECT_CONFIG_FILE ${PLUMWIK_PACKAGING_DIR}/package_time.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "@CMAKE_SOURCE_DIR@" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  else()
    message(WARNING "No commit to take the package's time from: set SOURCE_DATE_EPOCH for a reproducible package")
  endif()
endif()
]] @ONLY)
include(CPack)
