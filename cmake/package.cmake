# make package: Debian packages built by CPack from the install rules.
#
#   kestrel-cli      the command line, its manual page and bash completion
#                    (install component "cli"). It needs no Qt, so build
#                    machines without a desktop install it alone.
#   kestrel          the window: the program, the desktop entry, the icons,
#                    the AppStream metainfo, the manual page (component
#                    "kestrel", the default one); it depends on kestrel-cli.
#   kestrel-chinese  the Chinese catalogue beside the programs (component
#                    "chinese"). Once it is there every text is Chinese, so
#                    it is a package of its own that nobody gets by default.
#
# The packages' dependencies on libraries come from dpkg-shlibdeps (package
# dpkg-dev), which CPack runs over the executables.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Kestrel developers")
set(CPACK_PACKAGE_CONTACT "Kestrel maintainers <maintainers@users.noreply.c-seed-53bb1b15.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli kestrel chinese)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Release 2 split the command line out of the package kestrel.
set(CPACK_DEBIAN_PACKAGE_RELEASE 2)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# This very version of the command line, for the packages built beside it.
set(kestrel_cli_depends "kestrel-cli (= ${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME kestrel-cli)
# It takes over kestrel-cli's files from the packages kestrel of before, so
# that they upgrade in one go.
set(CPACK_DEBIAN_CLI_PACKAGE_REPLACES "kestrel (<< 1.0-2)")
set(CPACK_DEBIAN_CLI_PACKAGE_BREAKS "kestrel (<< 1.0-2)")
set(CPACK_DEBIAN_CLI_DESCRIPTION
  "read and write NEO GEO Pocket cartridges through the USB adapter (command line)
Kestrel is a tool for the USB cartridge adapter that reads and writes NEO
GEO Pocket and NEO GEO Pocket Color game cartridges. kestrel-cli tells
from a terminal or a build script what is attached, copies a cartridge
into a ROM image file, or writes a ROM image file into a rewritable flash
cartridge and verifies it.
.
It needs no graphical libraries. A simulated adapter lets every job be
tried without hardware. The window is in the package kestrel, the
Simplified Chinese interface in kestrel-chinese.")

set(CPACK_DEBIAN_KESTREL_PACKAGE_NAME kestrel)
set(CPACK_DEBIAN_KESTREL_PACKAGE_DEPENDS ${kestrel_cli_depends})
set(CPACK_DEBIAN_KESTREL_DESCRIPTION
  "read and write NEO GEO Pocket cartridges through the USB adapter
Kestrel is a desktop tool for the USB cartridge adapter that reads and
writes NEO GEO Pocket and NEO GEO Pocket Color game cartridges. In one
window (kestrel) or from a terminal (kestrel-cli, in the package of that
name) it tells what is attached, copies a cartridge into a ROM image
file, or writes a ROM image file into a rewritable flash cartridge and
verifies it.
.
A simulated adapter lets every job be tried without hardware. The
Simplified Chinese interface is in the package kestrel-chinese.")

set(CPACK_DEBIAN_CHINESE_PACKAGE_NAME kestrel-chinese)
set(CPACK_DEBIAN_CHINESE_PACKAGE_ARCHITECTURE all)
# Qt's own Chinese catalogue (the file dialogs, the questions' buttons).
set(CPACK_DEBIAN_CHINESE_PACKAGE_DEPENDS "${kestrel_cli_depends}, qt6-translations-l10n")
set(CPACK_DEBIAN_CHINESE_DESCRIPTION
  "Simplified Chinese interface for Kestrel
The catalogue that shows every text of kestrel and kestrel-cli in
Simplified Chinese, with Qt's own catalogue for the window's dialogs.
The programs use it whenever it is installed, whatever the system's
language; remove this package for English.")

include(CPack)
