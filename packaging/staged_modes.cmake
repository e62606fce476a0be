# Run by CPack once the files are staged, before it packs them: folders and
# programs 0755, every other file 0644, whatever the umask they were made
# under (CPack packs the modes it finds).
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(APPEND entries "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
foreach(entry IN LISTS entries)
  if(IS_SYMLINK "${entry}")
    continue()
  endif()
  set(executable FALSE)
  if(NOT IS_DIRECTORY "${entry}")
    execute_process(COMMAND test -x "${entry}" RESULT_VARIABLE not_executable)
    if(NOT not_executable)
      set(executable TRUE)
    endif()
  endif()
  if(IS_DIRECTORY "${entry}" OR executable)
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
         WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
