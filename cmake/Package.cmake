# `cpack` (or `./run package`) builds a Debian package of the installed game.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${SNAKE_INSTALL_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${SNAKE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game of a hungry snake, frogs and coins")
set(CPACK_PACKAGE_DESCRIPTION "${SNAKE_DISPLAY_NAME} is a single-player arcade game. A snake that never stops
chases frogs that hop in from the edges, dodges toads and poison creatures,
fills its heart meter for speed and power, and collects coins to buy
continues.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories the package creates get the usual 0755 whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SNAKE_BUILD_NUMBER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps reads the program's libraries (SDL2, SDL2_image, SDL2_ttf, SDL2_mixer, the C++
# runtime) and names the Debian packages and versions that provide them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
