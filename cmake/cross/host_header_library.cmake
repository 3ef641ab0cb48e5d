# An imported header-only library whose headers are the build machine's
# /usr/include/<dir>, staged alone in the build tree, so that a cross build
# sees them without the host's C library headers.
function(pelikor_host_header_library target dir)
  if(TARGET ${target})
    return()
  endif()
  set(stage ${CMAKE_BINARY_DIR}/host-headers/${dir})
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: install the Debian package that holds it")
  endif()
  if(NOT EXISTS ${stage}/${dir})
    file(MAKE_DIRECTORY ${stage})
    file(CREATE_LINK /usr/include/${dir} ${stage}/${dir} SYMBOLIC)
  endif()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${stage})
endfunction()
