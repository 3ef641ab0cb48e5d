# The Windows zip (CPack ZIP): pelikor.exe, pelikor-cli.exe, a short Czech
# README, the licence and the third-party notices, all texts with Windows' CR LF
# line ends; README.txt, the one with Czech letters, begins with UTF-8's byte
# order mark, by which `type` and every Notepad know its encoding.
#
# Built twice from one commit, it is the same bytes: every file in it is
# dated SOURCE_DATE_EPOCH (the commit's time, see windows_cpack_config.cmake.in),
# and the strip that CPack does writes that time, not the current one, into
# each .exe's header.
install(TARGETS pelikor pelikor-cli RUNTIME DESTINATION .)
string(ASCII 239 187 191 utf8_bom)
foreach(text packaging/windows/README.txt LICENSE packaging/windows/THIRD-PARTY.txt)
  file(READ ${CMAKE_SOURCE_DIR}/${text} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  get_filename_component(name ${text} NAME_WE)
  if(name STREQUAL "README")
    set(content "${utf8_bom}${content}")
  endif()
  # Written only when it changes; nothing in the texts is a @VARIABLE@.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/zip/${name}.txt CONTENT "${content}" @ONLY NEWLINE_STYLE WIN32)
  install(FILES ${CMAKE_BINARY_DIR}/zip/${name}.txt DESTINATION .)
endforeach()
# Rewritten when a text changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt
             ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/packaging/windows/THIRD-PARTY.txt)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME pelikor)
set(CPACK_PACKAGE_VENDOR Pelikor)
set(CPACK_SYSTEM_NAME windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
# The time of the sources, in cpack's environment (which the strip inherits),
# and on every file staged for the zip.
configure_file(${CMAKE_SOURCE_DIR}/cmake/windows_cpack_config.cmake.in ${CMAKE_BINARY_DIR}/windows_cpack_config.cmake
               @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/windows_cpack_config.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/windows_zip_dates.cmake)
include(CPack)
