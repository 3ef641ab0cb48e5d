# Included at the end of the top CMakeLists.txt, once every target is made.
# What keeps a clean build short: the targets whose sources share no
# file-local names are unity builds (PELIKOR_UNITY, on by default), so that
# the standard library, GoogleTest, Qt and nlohmann/json are parsed once per
# batch of sources rather than once per source. The others (backup, cli,
# midi, knihovna and some test programs) have helpers of one name in several
# of their files. Not in the Windows build: it is small, and each source
# that includes <windows.h> defines NOMINMAX itself.
#
# No precompiled headers: with GCC 12 the libstdc++ headers taken from one
# lose their system-header standing, and false -Warray-bounds reports from
# inside std::string stop the build under -Werror.

option(PELIKOR_UNITY "Build the folders listed in cmake/build_speed.cmake as unity builds" ON)

if(PELIKOR_UNITY AND NOT WIN32)
  foreach(target core device slots wording wording_help sim sim_model window_flows document collection midi_pure
                 window_start app unit_tests wording_tests companion_tests midi_unit_tests)
    if(TARGET ${target})
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
    endif()
  endforeach()
  # A file of its own: pelikor-cli-unpaced links its own RealTimePacer in
  # place of this one's (tests/support/unpaced_pacer.cpp).
  set_source_files_properties(${CMAKE_SOURCE_DIR}/device/pacer.cpp DIRECTORY ${CMAKE_SOURCE_DIR}/device
                              PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
