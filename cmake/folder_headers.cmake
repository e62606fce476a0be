# Each library target exposes the headers of its own source folder and no
# others, still included from the source root ("host/files.h"): its
# include folder in the build holds one link, named as the folder and
# leading to it. So a target finds the headers of the libraries it links
# and of no other, and an include that the link dependencies do not
# allow fails to compile. Which folder may use which is the table in
# docs/architecture.md, which the test layering checks file by file.
function(target_folder_headers target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
