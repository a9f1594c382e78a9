# Installs the game the way Debian lays out games: the program in games/, its bundle (Res/ and
# Fonts/1.ttf) in share/games/<name>/, where the program looks for it relative to itself, and the
# menu entry, icons and copyright under share/. Only the game is installed: no tests or tools.
set(SNAKE_INSTALL_BINDIR games)
set(SNAKE_INSTALL_DATADIR share/games/${SNAKE_INSTALL_NAME})
set(SNAKE_INSTALL_DOCDIR share/doc/${SNAKE_INSTALL_NAME})
set(SNAKE_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)

# The build tree's program is "snake"; installed it carries the package's name.
install(PROGRAMS $<TARGET_FILE:snake> DESTINATION ${SNAKE_INSTALL_BINDIR} RENAME ${SNAKE_INSTALL_NAME})
# install(PROGRAMS) is not stripped by `cmake --install --strip` or CPack, so strip it here.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SNAKE_INSTALL_BINDIR}/${SNAKE_INSTALL_NAME}\")
  endif()")

install(DIRECTORY ${PROJECT_SOURCE_DIR}/Res DESTINATION ${SNAKE_INSTALL_DATADIR})
# The build tree's copy, not the fonts-nanum path, so the package holds the file itself.
install(FILES ${SNAKE_BUNDLE_DIR}/Fonts/1.ttf DESTINATION ${SNAKE_INSTALL_DATADIR}/Fonts)

configure_file(${PROJECT_SOURCE_DIR}/packaging/desktop.in ${SNAKE_PACKAGING_DIR}/${SNAKE_PACKAGE_ID}.desktop @ONLY)
install(FILES ${SNAKE_PACKAGING_DIR}/${SNAKE_PACKAGE_ID}.desktop DESTINATION share/applications)

file(GLOB SNAKE_ICONS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/icons/icon-*.png)
foreach(icon ${SNAKE_ICONS})
  string(REGEX REPLACE ".*icon-([0-9]+)\\.png$" "\\1" size ${icon})
  install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${SNAKE_INSTALL_NAME}.png)
endforeach()

configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${SNAKE_PACKAGING_DIR}/copyright @ONLY)
install(FILES ${SNAKE_PACKAGING_DIR}/copyright DESTINATION ${SNAKE_INSTALL_DOCDIR})

# Debian keeps change logs and manual pages compressed, with no time stamp in the gzip header so that
# the package's bytes do not change from one build to the next.
find_program(SNAKE_GZIP gzip REQUIRED)
function(snake_install_gzipped template name destination)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${template} ${SNAKE_PACKAGING_DIR}/${name} @ONLY)
  add_custom_command(OUTPUT ${SNAKE_PACKAGING_DIR}/${name}.gz
    COMMAND ${SNAKE_GZIP} -9nkf ${SNAKE_PACKAGING_DIR}/${name}
    DEPENDS ${SNAKE_PACKAGING_DIR}/${name} VERBATIM)
  add_custom_target(snake_packaging_${template} ALL DEPENDS ${SNAKE_PACKAGING_DIR}/${name}.gz)
  install(FILES ${SNAKE_PACKAGING_DIR}/${name}.gz DESTINATION ${destination})
endfunction()

set(SNAKE_DEB_VERSION ${PROJECT_VERSION}-${SNAKE_BUILD_NUMBER})
snake_install_gzipped(changelog.in changelog.Debian ${SNAKE_INSTALL_DOCDIR})
string(TOUPPER ${SNAKE_INSTALL_NAME} SNAKE_INSTALL_NAME_UPPER)
snake_install_gzipped(manpage.6.in ${SNAKE_INSTALL_NAME}.6 share/man/man6)
