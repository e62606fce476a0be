# What `cmake --install` puts where, and the packages CPack makes of it: a
# .deb on Linux, a .zip of the cross-built programs for Windows.
include(GNUInstallDirs)

# New folders get 0755 whatever the umask of whoever builds the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_PACKAGE_NAME ${PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "the Lapledger and Arcsplice authors")
set(CPACK_PACKAGE_CONTACT "Lapledger and Arcsplice authors <authors@lapledger.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lap records report and track archive merger for a DOS racing game")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # The .zip: both programs beside a short README.txt and LICENSE.txt, all
  # with the CR LF line ends Notepad expects.
  install(TARGETS lapledger arcsplice trackarc RUNTIME DESTINATION .)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${PACKAGE_NAME}-${PROJECT_VERSION}-windows-i686)
else()
  set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${PACKAGE_NAME})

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

  set(compressed)
  foreach(page lapledger arcsplice trackarc)
    configure_file(${PROJECT_SOURCE_DIR}/man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
    gzip_at_build(${PROJECT_BINARY_DIR}/man/${page}.1 ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
    list(APPEND compressed ${PROJECT_BINARY_DIR}/man/${page}.1.gz)
    install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  gzip_at_build(${CMAKE_CURRENT_LIST_DIR}/changelog ${PROJECT_BINARY_DIR}/changelog.gz)
  list(APPEND compressed ${PROJECT_BINARY_DIR}/changelog.gz)
  add_custom_target(compressed_docs ALL DEPENDS ${compressed})

  install(TARGETS lapledger arcsplice trackarc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_LIST_DIR}/copyright
          ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION ${doc_dir})

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_PACKAGE_NAME ${PACKAGE_NAME})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # CPack puts the summary line above this and turns empty lines into " .".
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Two command-line tools for the players and track builders of the classic
DOS and Windows racing game whose executable is nascar2.exe.

Lapledger reads every track folder of the game, turns the lap records into
average speeds and percentages, prints one line per track and writes them
all to records.csv. It can also strip the opponent's times out of the
records files, after backing each one up.

Arcsplice merges one track archive (.dat) into another, optionally renaming
the source track's members to the destination track's name; this is also
how a track is copied under a new name. The destination is replaced
atomically.

Both work on a game folder copied from DOS unchanged: names are matched
without regard to case and files keep their CR LF line ends.")
endif()

include(CPack)
