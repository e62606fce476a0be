# The Windows programs' resources (program.rc.in): an application manifest
# (program.manifest.in) and a version resource, compiled by the mingw
# windres into each .exe. The version is the project's VERSION.
enable_language(RC)

# Gives the program's .exe its resources; `description` is the line its
# banner starts with, after the product's name.
function(add_windows_resources program product description)
  set(folder ${PROJECT_BINARY_DIR}/resources/${program})
  set(manifest ${folder}/${program}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in ${manifest} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${folder}/${program}.rc @ONLY)
  target_sources(${program} PRIVATE ${folder}/${program}.rc)
  # A change of the manifest compiles the resources again.
  set_source_files_properties(${folder}/${program}.rc PROPERTIES OBJECT_DEPENDS ${manifest})
endfunction()

add_windows_resources(lapledger Lapledger "lap records report for the track folders of the game")
add_windows_resources(arcsplice Arcsplice "merges one track archive of the game into another")
add_windows_resources(trackarc Trackarc "looks inside the game's track archives, takes them apart and builds them")
