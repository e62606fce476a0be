# The layering check (cmake/check_layering.cmake) on a small tree of its
# own: it passes the tree as written, which keeps to its table, and fails
# on each way of breaking the table's rule, naming the file and the
# header, or the row.
#   cmake -DCHECK=<check_layering.cmake> -DSCRATCH=<folder> -P layering_test.cmake
set(tree ${SCRATCH}/tree)
set(head "Words before the table.\n\n| Folder | Its job | May use |\n|---|---|---|\n")
string(CONCAT table "${head}| `low/` | The bottom; [it uses no other. | nothing |\n"
  "| `high/` | On `low/`. | `low/` |\n| `tests/` | The tests. | `low/`, `high/` |\n\nWords after the table.\n")

# A folder using one below it, a header beside its source, a system
# header, and a unit test in the lower folder using the upper one and a
# helper named without its folder.
function(write_tree)
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/docs/architecture.md "${table}")
  file(WRITE ${tree}/low/low.h "#pragma once\n#include <vector>\n")
  file(WRITE ${tree}/high/high.h "#pragma once\n#include \"low/low.h\"\n")
  file(WRITE ${tree}/high/high.cpp "#include \"high.h\"\n")
  file(WRITE ${tree}/low/low_test.cpp "#include \"high/high.h\"\n#include \"helper.h\"\n")
  file(WRITE ${tree}/tests/support/helper.h "#pragma once\n")
  file(MAKE_DIRECTORY ${tree}/other)
  file(WRITE ${tree}/other/other.h "#pragma once\n")
endfunction()

function(run_check status output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
  set(${status} ${result} PARENT_SCOPE)
  set(${output} "${said}" PARENT_SCOPE)
endfunction()

# The tree as written with FILE's text in place, which must fail, saying
# FAULT.
function(expect_fault file text fault)
  write_tree()
  file(WRITE ${tree}/${file} "${text}")
  run_check(status output)
  string(FIND "${output}" "${fault}" at)
  if(status EQUAL 0 OR at EQUAL -1)
    message(SEND_ERROR "with ${file} as\n${text}\nthe check ended with ${status}, not saying \"${fault}\":\n${output}")
  endif()
endfunction()

write_tree()
run_check(status output)
if(NOT status EQUAL 0)
  message(SEND_ERROR "the tree that keeps to its table failed the check:\n${output}")
endif()

# A header of a folder further down, however its name is written.
foreach(include "#include \"high/high.h\"" "#include \"../high/high.h\"" "  #  include <high/high.h>")
  expect_fault(low/up.h "#pragma once\n${include}\n" "low/up.h: includes high/high.h, but low/ may not use high/")
endforeach()
expect_fault(low/up.cpp "#include \"helper.h\"\n"
  "low/up.cpp: includes tests/support/helper.h, but low/ may not use tests/")
expect_fault(high/aside.cpp "#include \"other/other.h\"\n"
  "high/aside.cpp: includes other/other.h, of a folder the table does not name")
expect_fault(high/aside.cpp "#include \"nowhere.h\"\n"
  "high/aside.cpp: \"nowhere.h\" names 0 headers of the tree, not one")
expect_fault(docs/architecture.md "${head}| `low/` | The bottom. | `high/` |\n| `high/` | On `low/`. | `low/` |\n"
  "low/ may use high/, which is not a folder above it")
expect_fault(docs/architecture.md "${head}| `low/` | The bottom. | nothing |\n| `gone/` | None. | `low/` |\n"
  "gone/ is not a folder of")
expect_fault(docs/architecture.md "${head}| low | The bottom. | nothing |\n"
  "a row without a `folder/` first: | low | The bottom. | nothing |")
expect_fault(docs/architecture.md "| Folder | Its job |\n|---|---|\n| `low/` | The bottom. |\n"
  "no table with the columns Folder and May use")
