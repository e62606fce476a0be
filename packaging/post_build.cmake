# Run by CPack once it has made a package, to make it the same bytes
# wherever and by whom it is built.
#
# .deb: CPack gives the three members of the ar container the modes of its
# own temporary files, which follow the umask. The container is written
# again with each member 0644, the rest of every header (name, time, owner,
# size) and every member's bytes as CPack made them.
#
# .zip: CPack adds the files in the order the staging folder lists them,
# which depends on the file system. The .zip is made again by the same
# archive writer, from the same staged files, in the order of their names.
foreach(zip IN LISTS CPACK_PACKAGE_FILES)
  if(NOT zip MATCHES "\\.zip$")
    continue()
  endif()
  cmake_path(GET CPACK_TEMPORARY_INSTALL_DIRECTORY PARENT_PATH staging)
  cmake_path(GET CPACK_TEMPORARY_INSTALL_DIRECTORY FILENAME top)
  file(GLOB_RECURSE names RELATIVE "${staging}" "${staging}/${top}/*")
  list(SORT names)
  list(JOIN names "\n" listing)
  file(WRITE "${staging}/zip_order.txt" "${listing}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${zip}.sorted" --format=zip --files-from=zip_order.txt
    WORKING_DIRECTORY "${staging}" COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE "${staging}/zip_order.txt")
  file(CHMOD "${zip}.sorted" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(RENAME "${zip}.sorted" "${zip}")
endforeach()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${deb}" deb_size)
  set(work "${CPACK_TEMPORARY_DIRECTORY}/deb_member_modes")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  file(WRITE "${work}/magic" "!<arch>\n")
  file(WRITE "${work}/pad" "\n")
  set(pieces "${work}/magic")
  set(offset 8)
  set(index 0)
  while(offset LESS deb_size)
    # A header: name[16] time[12] owner[6] group[6] mode[8] size[10] "`\n".
    file(READ "${deb}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 0 16 name)
    string(SUBSTRING "${header}" 48 10 size)
    string(STRIP "${name}" name)
    string(STRIP "${size}" size)
    set(member "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${name}")
    if(NOT EXISTS "${member}")
      message(FATAL_ERROR "${deb}: member ${name} is not in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
    endif()
    file(SIZE "${member}" member_size)
    if(NOT member_size EQUAL size)
      message(FATAL_ERROR "${deb}: member ${name} holds ${size} bytes, ${member} ${member_size}")
    endif()
    string(SUBSTRING "${header}" 0 40 before)
    string(SUBSTRING "${header}" 48 12 after)
    file(WRITE "${work}/header${index}" "${before}100644  ${after}")
    list(APPEND pieces "${work}/header${index}" "${member}")
    math(EXPR offset "${offset} + 60 + ${size}")
    math(EXPR odd "${size} % 2")
    if(odd)
      list(APPEND pieces "${work}/pad")
      math(EXPR offset "${offset} + 1")
    endif()
    math(EXPR index "${index} + 1")
  endwhile()
  execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${pieces} OUTPUT_FILE "${work}/rewritten.deb"
    COMMAND_ERROR_IS_FATAL ANY)
  file(SIZE "${work}/rewritten.deb" rewritten_size)
  if(NOT rewritten_size EQUAL deb_size)
    message(FATAL_ERROR "${deb}: rewritten with ${rewritten_size} bytes instead of ${deb_size}")
  endif()
  file(CHMOD "${work}/rewritten.deb" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(RENAME "${work}/rewritten.deb" "${deb}")
  file(REMOVE_RECURSE "${work}")
endforeach()
