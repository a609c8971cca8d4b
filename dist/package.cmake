# The Debian package: `cpack -G DEB` in a tree configured by scripts/package (Release,
# prefix /usr, the games layout, Debian's build flags). The dependencies on libraries
# come from the binaries themselves (dpkg-shlibdeps); the Korean font is what draws the
# game's texts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pellux)
# The package carries the release (1.0.0), as `pellux --version` does; the fourth field
# of the project's version is the resource file's build number.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGE_VENDOR "The Pellux developers")
set(PELLUX_PACKAGE_MAINTAINER "The Pellux developers <maintainers@pellux.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${PELLUX_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "steer a small ship through a growing storm of bullets")
# The long description, in lines of at most 80 columns as Debian's policy asks.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A small arcade game. A ship seen from above dodges bullets that fly in from"
  "the edges of a 400 by 300 field: fifty to begin with, one more every two"
  "seconds of play, and every bullet added by that growth homes in on the ship."
  "One hit ends the game. The package also holds pellux-sim, which runs the game"
  "without a window and replays recorded games exactly.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-baekmuk | fonts-nanum")
# Under Wayland SDL draws the window through OpenGL ES 2, with libraries it loads at run
# time, which dpkg-shlibdeps cannot see: EGL, OpenGL ES 2 and Mesa's drivers. The game
# runs under X11 without them, so they are recommended rather than required.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl1, libgles2, libgl1-mesa-dri")
set(CPACK_STRIP_FILES ON)
# What dh_strip does beyond a plain strip: drop the compilers' .comment and .note.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/strip_notes.cmake)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# `cpack --config CPackSourceConfig.cmake`: the sources alone, without git's folder or
# the build trees (build*/, out/, as .gitignore has them).
set(CPACK_SOURCE_GENERATOR TGZ)
# git's folder (or the .git file of a worktree), not .gitignore beside it.
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git(/|$)" "/build[^/]*/" "/out/" "\\\\.swp$")  # regular expressions, escaped twice
include(CPack)
