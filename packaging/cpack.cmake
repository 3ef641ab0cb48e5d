# The Debian package: `cpack` in the build folder makes pelikor_VERSION_ARCH.deb.
# Its library dependencies are worked out from the programs (dpkg-shlibdeps,
# which cpack_checks.cmake demands);
# the ones below are what the programs load at run time without linking them.

set(PELIKOR_MAINTAINER "Pelikor developers <dev@pelikor.example.org>" CACHE STRING "Maintainer of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelikor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pelikor developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop tools for the Pelikor SysEx memory")
set(CPACK_PACKAGE_DESCRIPTION
  "Pelikor is a memory for MIDI System Exclusive messages on a serial port:
64 slots, each with a description of up to 16 characters and a SysEx
message of up to 16 bytes. This package holds:
 - pelikor, a window that reads and writes one slot;
 - pelikor-knihovna, the slot library: all 64 slots in one table, backup
   to .json and .syx files and restore, editing, comparing with a backup,
   sending slots to a MIDI output and capturing SysEx from a MIDI input
   (ALSA or JACK);
 - pelikor-cli, a command-line companion that reads, writes, backs up and
   restores slots, sends them to MIDI ports and captures from them;
 - pelikor-sim, a simulator of the device for trying them without hardware.
The programs speak Czech.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PELIKOR_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(PELIKOR_WINDOWS)
  # Qt's platform plugins draw the window, fonts-wine supplies Tahoma where the
  # system has none, qt6-translations-l10n Qt's own Czech texts.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-wine, qt6-translations-l10n")
endif()

# Refuses to pack when the Depends could not be worked out or the build is not hardened.
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack_checks.cmake.in ${CMAKE_BINARY_DIR}/cpack_checks.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack_checks.cmake)

include(CPack)
