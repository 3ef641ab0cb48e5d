# The Linux build is the package's build (cpack packs build/): its programs get
# Debian's default build flags as dpkg-buildflags gives them, with every
# hardening feature on: fortified functions, the stack protector, full RELRO
# and BIND_NOW. Global on purpose: every object that links into a program
# needs them, third-party code built here included. The sanitizer build and a
# Debug build (fortification needs the optimiser) go without; PELIKOR_HARDENED
# tells the package whether this build has them.

set(PELIKOR_HARDENED FALSE)
set(optimised_types Release RelWithDebInfo MinSizeRel)
if(NOT WIN32 AND NOT PELIKOR_SANITIZE AND CMAKE_BUILD_TYPE IN_LIST optimised_types)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      # Run in the source folder, so that -ffile-prefix-map maps it to ".".
      execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                              ${DPKG_BUILDFLAGS} --get ${kind}
                      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      # The build type keeps its say over optimisation and debug information.
      list(FILTER flags EXCLUDE REGEX "^-(O.*|g)$")
      set(deb_${kind} ${flags})
    endforeach()
    add_compile_options(${deb_CPPFLAGS} ${deb_CXXFLAGS})
    add_link_options(${deb_LDFLAGS})
    set(PELIKOR_HARDENED TRUE)
    message(STATUS "Debian build flags: ${deb_CPPFLAGS} ${deb_CXXFLAGS} ${deb_LDFLAGS}")
  else()
    message(WARNING "dpkg-buildflags is missing (Debian package dpkg-dev): the programs are built without "
                    "Debian's hardening flags, and cpack will refuse to make the package")
  endif()
endif()
