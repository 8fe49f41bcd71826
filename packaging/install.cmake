# What `cmake --install` puts where, and the Debian package CPack makes of it.
#
#   PREFIX/bin/kidcards
#   PREFIX/share/kidcards/                   the content: scene, pictures, sounds, fonts, scripts
#   PREFIX/share/applications/kidcards.desktop
#   PREFIX/share/icons/hicolor/*/apps/kidcards.{png,svg}
#   PREFIX/share/metainfo/io.github.kidcards.Kidcards.metainfo.xml
#   PREFIX/share/man/man6/kidcards.6.gz      made from `kidcards --help` by help2man
#   PREFIX/share/doc/kidcards/               copyright, changelog, README
#
# The program finds share/kidcards from its own folder, so the installed tree
# may be moved anywhere. The Debian package has links to the system's Noto
# fonts in place of the copies, and depends on fonts-noto-core.
include(GNUInstallDirs)

set(KIDCARDS_MAINTAINER "Kidcards developers <kidcards@users.noreply.github.com>" CACHE STRING
    "The Debian package's maintainer")

set(packaging ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(kidcards_docdir ${CMAKE_INSTALL_DATADIR}/doc/kidcards)

install(TARGETS kidcards RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(DIRECTORY content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kidcards PATTERN fonts EXCLUDE)
install(DIRECTORY content/fonts DESTINATION ${CMAKE_INSTALL_DATADIR}/kidcards COMPONENT fonts)
# The Debian package links to fonts-noto-core's copies of the same fonts.
set(system_font_dir /usr/share/fonts/truetype/noto)
file(GLOB font_files RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/content/fonts content/fonts/*.ttf)
file(RELATIVE_PATH fonts_from_share /usr/${CMAKE_INSTALL_DATADIR}/kidcards/fonts ${system_font_dir})
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/font-links)
foreach(font ${font_files})
  file(CREATE_LINK ${fonts_from_share}/${font} ${CMAKE_CURRENT_BINARY_DIR}/font-links/${font} SYMBOLIC)
endforeach()
install(DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/font-links/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kidcards/fonts
        COMPONENT system_fonts EXCLUDE_FROM_ALL)

install(FILES ${packaging}/kidcards.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/io.github.kidcards.Kidcards.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 64 128 256 512)
  install(FILES ${packaging}/icons/kidcards-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME kidcards.png)
endforeach()
install(FILES ${packaging}/icons/kidcards.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual page says what --help says, so it cannot drift from the program.
# help2man reads the options from --help without its usage lines, which the
# page's own SYNOPSIS (kidcards.h2m) stands for.
find_program(HELP2MAN help2man)
find_program(GZIP gzip)
if(HELP2MAN AND GZIP AND NOT CMAKE_CROSSCOMPILING)
  set(manpage ${CMAKE_CURRENT_BINARY_DIR}/kidcards.6)
  set(help_source ${CMAKE_CURRENT_BINARY_DIR}/kidcards-help-for-man)
  file(GENERATE OUTPUT ${help_source}
       CONTENT "#!/bin/sh\nif [ \"$1\" = --help ]; then \"$<TARGET_FILE:kidcards>\" --help | sed '1,/^$/d'; else exec \"$<TARGET_FILE:kidcards>\" \"$@\"; fi\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  add_custom_command(
    OUTPUT ${manpage}.gz
    COMMAND ${HELP2MAN} --no-info --section 6 --source "Kidcards ${PROJECT_VERSION}" --manual "Games"
            --name "picture cards for young children" --include ${packaging}/kidcards.h2m
            --output ${manpage} ${help_source}
    COMMAND ${GZIP} -9nf ${manpage}
    DEPENDS kidcards ${help_source} ${packaging}/kidcards.h2m
    COMMENT "Writing the manual page from kidcards --help")
  add_custom_target(kidcards_manpage ALL DEPENDS ${manpage}.gz)
  install(FILES ${manpage}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(STATUS "no manual page: it needs help2man (Debian: apt-get install help2man) and a native build")
endif()

set(changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${changelog}
  COMMAND ${GZIP} -9nc ${packaging}/changelog > ${changelog}
  DEPENDS ${packaging}/changelog)
add_custom_target(kidcards_changelog ALL DEPENDS ${changelog})
install(FILES ${packaging}/copyright ${changelog} README.md DESTINATION ${kidcards_docdir})

# cpack -G DEB: the package's own libraries come from dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME kidcards)
set(CPACK_PACKAGE_VENDOR "The Kidcards developers")
set(CPACK_PACKAGE_CONTACT "${KIDCARDS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture cards for young children, with spoken words")
set(CPACK_PACKAGE_DESCRIPTION "Kidcards shows big picture cards to children of about two to six\n\
years. Every card has a large picture and its word and says the word\n\
aloud; the child steps through a level's cards with big arrows. The\n\
menu opens 23 levels: the alphabet, numbers, an Urdu letter board,\n\
fruits, vegetables, animals, birds, vehicles, shapes, colours, week\n\
days, months and more. A parents' corner holds the volume sliders.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/kidcards/kidcards")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-noto-core)
# One package of everything but the copied fonts.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified system_fonts)
# Without these, the package's folders come out group-writable on some umasks.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
