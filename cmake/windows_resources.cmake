# The resources of each .exe: icon, manifest and version resource, with the
# version's major, minor and patch (patch 0 when project(VERSION) has none).
if("${PROJECT_VERSION_PATCH}" STREQUAL "")
  set(PELIKOR_VERSION_PATCH 0)
else()
  set(PELIKOR_VERSION_PATCH ${PROJECT_VERSION_PATCH})
endif()
set(PELIKOR_VERSION_TRIPLE ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PELIKOR_VERSION_PATCH})
set(PELIKOR_VERSION_QUAD ${PELIKOR_VERSION_TRIPLE}.0)
set(PELIKOR_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PELIKOR_VERSION_PATCH},0)

# target's resource script rc_in and manifest manifest_in, configured into
# the build tree with the version; description is the version's FileDescription.
function(pelikor_windows_resources target rc_in manifest_in description)
  set(PELIKOR_PROGRAM ${target})
  set(PELIKOR_PROGRAM_DESCRIPTION "${description}")
  set(PELIKOR_WINDOWS_DIR ${CMAKE_SOURCE_DIR}/packaging/windows)
  set(PELIKOR_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  set(PELIKOR_VERSION_RC ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${manifest_in} ${PELIKOR_MANIFEST} @ONLY)
  configure_file(${PELIKOR_WINDOWS_DIR}/version.rc.in ${PELIKOR_VERSION_RC} @ONLY)
  configure_file(${rc_in} ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # The icons the scripts name are not seen by the resource compiler's scan.
  file(GLOB icons ${PELIKOR_WINDOWS_DIR}/*.ico ${CMAKE_CURRENT_SOURCE_DIR}/*.ico)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${icons};${PELIKOR_MANIFEST};${PELIKOR_VERSION_RC}")
endfunction()
