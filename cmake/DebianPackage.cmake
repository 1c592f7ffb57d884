# cpack -G DEB in the build folder makes tavix_<version>_<arch>.deb.
set(TAVIX_MAINTAINER "Tavix HTML developers <tavix@example.org>"
  CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TAVIX_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "types HTML tags, tables and snippets into any editor window")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Tavix HTML is a small window that sits beside any plain-text editor and\n"
  "types HTML into it: give it the editor window's title, and each button\n"
  "builds a piece of HTML (a tag pair, an attribute, an entity, a list, a\n"
  "table, a document skeleton) and types it at the editor's caret. Each user\n"
  "keeps a library of their own tags. Works in X11 sessions, on wlroots\n"
  "Wayland desktops, and on GNOME under Wayland through the GNOME Shell\n"
  "extension it ships (enable it once after logging in again).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TAVIX_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# A plugin Qt loads at run time, which dpkg-shlibdeps cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libqt6sql6-sqlite)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
