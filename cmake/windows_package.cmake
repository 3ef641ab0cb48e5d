# The Windows zip: pelikor-cli.exe, a short Czech README and the licence, both
# with Windows' CR LF line ends so that Notepad of any age shows them (CPack ZIP).
install(TARGETS pelikor-cli RUNTIME DESTINATION .)
foreach(text packaging/windows/README.txt LICENSE)
  file(READ ${CMAKE_SOURCE_DIR}/${text} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  get_filename_component(name ${text} NAME_WE)
  # Written only when it changes; nothing in the texts is a @VARIABLE@.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/zip/${name}.txt CONTENT "${content}" @ONLY NEWLINE_STYLE WIN32)
  install(FILES ${CMAKE_BINARY_DIR}/zip/${name}.txt DESTINATION .)
endforeach()
# Rewritten when either text changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME pelikor-cli)
set(CPACK_PACKAGE_VENDOR Pelikor)
set(CPACK_SYSTEM_NAME windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
