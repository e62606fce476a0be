# What `cmake --install` puts where, and the packages CPack makes of it: a
# .deb on Linux, a .zip of the cross-built programs for Windows.
include(GNUInstallDirs)

# New folders get 0755 whatever the umask of whoever builds the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The project's contact, the one place it is written: the packages'
# Maintainer, the copyright file's Upstream-Contact, the .zip's README. The
# project has no public address yet; the address is under .invalid, a name
# that can never reach anyone, until it has one. It has no home page
# either, so the package has no Homepage.
set(PROJECT_CONTACT_NAME "Lapledger and Arcsplice authors")
set(PROJECT_CONTACT_ADDRESS "no-public-address-yet@lapledger-arcsplice.invalid")
set(PROJECT_CONTACT "${PROJECT_CONTACT_NAME} <${PROJECT_CONTACT_ADDRESS}>")
# What the .zip's README says of it.
set(PROJECT_CONTACT_NOTE "${PROJECT_CONTACT_NAME}; the project has no public address yet.")
set(PROJECT_HOMEPAGE "")

set(CPACK_PACKAGE_NAME ${PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "the Lapledger and Arcsplice authors")
set(CPACK_PACKAGE_CONTACT "${PROJECT_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lap records report and track archive merger for a DOS racing game")
if(PROJECT_HOMEPAGE)
  set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE}")
endif()

# CPack installs only the one component every rule belongs to, so that its
# install writes install_manifest_Unspecified.txt and leaves the manifest
# of `cmake --install`, which the uninstall target reads, as it was.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
# The same bytes from the same commit: file times are the last commit's
# when SOURCE_DATE_EPOCH is not set, and modes are fixed, whatever the umask.
configure_file(${CMAKE_CURRENT_LIST_DIR}/cpack_project.cmake.in ${PROJECT_BINARY_DIR}/cpack_project.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack_project.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/staged_modes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/post_build.cmake)

# Installed programs are stripped as Debian strips them (no symbols, no
# .comment or .note section), by `cmake --install` as in the packages.
# A packager who strips them itself, keeping the symbols apart, turns this off.
option(INSTALL_STRIPPED "Strip the programs as they are installed" ON)
set(programs lapledger arcsplice trackarc)
function(install_stripped_programs destination)
  install(TARGETS ${programs} RUNTIME DESTINATION ${destination})
  if(INSTALL_STRIPPED AND CMAKE_STRIP)
    foreach(program IN LISTS programs)
      install(CODE "execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-all --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${program}>\"
        COMMAND_ERROR_IS_FATAL ANY)")
    endforeach()
  endif()
endfunction()

# The folders the install puts files in, relative to the prefix, which
# the uninstall target removes again when the install made them.
set(install_folders .)
function(add_install_folders)
  foreach(folder IN LISTS ARGN)
    # Each folder after its parents.
    set(path "")
    string(REPLACE "/" ";" parts "${folder}")
    foreach(part IN LISTS parts)
      string(APPEND path "${part}/")
      list(APPEND install_folders "${path}")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES install_folders)
  set(install_folders "${install_folders}" PARENT_SCOPE)
endfunction()

if(WIN32)
  # The .zip: the programs beside a short README.txt, LICENSE.txt and
  # LIBARCHIVE-LICENSE.txt, all with the CR LF line ends Notepad expects.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${PACKAGE_NAME}-${PROJECT_VERSION}-windows-i686)
else()
  set(CPACK_GENERATOR DEB)
  set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${PACKAGE_NAME})
  file(GLOB_RECURSE example_entries LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/examples
       ${PROJECT_SOURCE_DIR}/examples/game/*)
  set(example_folders)
  foreach(entry IN LISTS example_entries)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/examples/${entry})
      list(APPEND example_folders ${doc_dir}/examples/${entry})
    endif()
  endforeach()
  # Where bash-completion looks for a command's completion, by its name.
  set(bash_completion_dir ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  add_install_folders(${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${doc_dir}/docs
                      ${doc_dir}/examples/game ${example_folders} ${bash_completion_dir})
endif()

# Before any file is in place: the folders this install is about to make.
# An install of a component (the tests', CPack's) keeps its record apart,
# as CMake keeps its manifest apart.
install(CODE "set(FOLDERS \"${install_folders}\")
  if(CMAKE_INSTALL_COMPONENT)
    set(RECORD \"${PROJECT_BINARY_DIR}/install_folders_\${CMAKE_INSTALL_COMPONENT}.txt\")
  else()
    set(RECORD \"${PROJECT_BINARY_DIR}/install_folders.txt\")
  endif()
  include(\"${CMAKE_CURRENT_LIST_DIR}/folders_made.cmake\")")
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
          -DFOLDERS=${PROJECT_BINARY_DIR}/install_folders.txt -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  VERBATIM)

if(WIN32)
  install_stripped_programs(.)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  # libarchive's license asks for its notice beside the programs it is
  # built into.
  configure_file(${LIBARCHIVE_SOURCE_DIR}/COPYING LIBARCHIVE-LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt
                ${PROJECT_BINARY_DIR}/LIBARCHIVE-LICENSE.txt DESTINATION .)
else()
  # Compresses a file at build time as Debian wants it: gzip -9n, so that
  # the same input gives the same bytes (no name, no time stamp).
  function(gzip_at_build input output)
    get_filename_component(name ${input} NAME)
    set(staged ${PROJECT_BINARY_DIR}/gzip/${name})
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E copy ${input} ${staged}
      COMMAND gzip -9nf ${staged}
      COMMAND ${CMAKE_COMMAND} -E rename ${staged}.gz ${output}
      DEPENDS ${input}
      VERBATIM)
  endfunction()

  set(installed_docs)
  foreach(page IN LISTS programs)
    configure_file(${PROJECT_SOURCE_DIR}/man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
    gzip_at_build(${PROJECT_BINARY_DIR}/man/${page}.1 ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
    list(APPEND installed_docs ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)
  gzip_at_build(${PROJECT_BINARY_DIR}/doc/changelog ${PROJECT_BINARY_DIR}/doc/changelog.gz)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright ${PROJECT_BINARY_DIR}/doc/copyright @ONLY)
  # The README as it reads once installed: without the parts about
  # building from the source, with the part about the installed example.
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/doc/README.md
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/README.md -DOUTPUT=${PROJECT_BINARY_DIR}/doc/README.md
            -P ${CMAKE_CURRENT_LIST_DIR}/installed_readme.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_LIST_DIR}/installed_readme.cmake
    VERBATIM)
  list(APPEND installed_docs ${PROJECT_BINARY_DIR}/doc/changelog.gz ${PROJECT_BINARY_DIR}/doc/README.md)
  add_custom_target(installed_docs ALL DEPENDS ${installed_docs})

  install_stripped_programs(${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/doc/README.md ${PROJECT_BINARY_DIR}/doc/copyright
          ${PROJECT_BINARY_DIR}/doc/changelog.gz DESTINATION ${doc_dir})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION ${doc_dir})
  # The demo folder, to try the programs on a copy of it.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/game DESTINATION ${doc_dir}/examples)
  install(FILES ${PROJECT_SOURCE_DIR}/completion/trackarc.bash DESTINATION ${bash_completion_dir} RENAME trackarc)

  set(CPACK_DEBIAN_PACKAGE_NAME ${PACKAGE_NAME})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  if(CMAKE_CROSSCOMPILING)
    # dpkg's name for the target (arm64 for aarch64-linux-gnu), not the
    # build machine's that CPack would take.
    execute_process(COMMAND dpkg-architecture -t ${CMAKE_LIBRARY_ARCHITECTURE} -q DEB_HOST_ARCH
      OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
  # CPack puts the summary line above this and turns empty lines into " .".
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Three command-line tools for the players and track builders of the classic
DOS and Windows racing game whose executable is nascar2.exe.

Lapledger reads every track folder of the game, turns the lap records into
average speeds and percentages, prints one line per track and writes them
all to records.csv. It can also strip the opponent's times out of the
records files, after backing each one up.

Arcsplice merges one track archive (.dat) into another, optionally renaming
the source track's members to the destination track's name; this is also
how a track is copied under a new name. The destination is replaced
atomically.

Trackarc looks inside a track archive, checks it, takes it apart and
builds it: list, check, extract, create, add, remove, rename, info and
diff, each archive it writes replaced atomically.

All three work on a game folder copied from DOS unchanged: names are matched
without regard to case and files keep their CR LF line ends.")
endif()

include(CPack)
