# Run by the install, before it puts any file in place: writes down which
# of the install's folders do not exist yet, so that uninstalling removes
# those it made and no other. Set by the install rule:
#   FOLDERS  the folders files go into, relative to the prefix, parents first
#   RECORD   the file the list goes to
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(made)
foreach(folder IN LISTS FOLDERS)
  cmake_path(APPEND root ${folder} OUTPUT_VARIABLE path)
  cmake_path(NORMAL_PATH path)
  string(REGEX REPLACE "(.)/+$" "\\1" path "${path}")
  if(NOT IS_DIRECTORY "${path}")
    list(APPEND made "${path}")
  endif()
endforeach()
list(REMOVE_DUPLICATES made)
list(JOIN made "\n" text)
file(WRITE "${RECORD}" "${text}")
