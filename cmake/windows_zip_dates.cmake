# Run by cpack on the staged files before it zips them (CPACK_PRE_BUILD_SCRIPTS):
# each file and folder gets SOURCE_DATE_EPOCH as its time.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
list(APPEND staged "${CPACK_TEMPORARY_DIRECTORY}")
foreach(path ${staged})
  execute_process(COMMAND touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" "${path}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot date ${path} for the zip")
  endif()
endforeach()
