#!/bin/sh
# The README's first command needs only a compiler and CMake: without
# GoogleTest the configure goes on, says in one line that the tests are
# skipped, and the demo builds and runs.
set -eu
cmake=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$cmake" -S "$source" -B "$scratch/build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON > "$scratch/configure.log" 2>&1 || {
  cat "$scratch/configure.log"
  echo "the configure failed without GoogleTest"
  exit 1
}
said=$(grep -c "GoogleTest not found: the tests are skipped" "$scratch/configure.log" || true)
if [ "$said" != 1 ]; then
  cat "$scratch/configure.log"
  echo "the configure said $said times, not once, that the tests are skipped"
  exit 1
fi
"$cmake" --build "$scratch/build" --target demo --parallel 4 > "$scratch/demo.log" 2>&1 || {
  cat "$scratch/demo.log"
  echo "the demo did not build or run without GoogleTest"
  exit 1
}
grep -q "^ATLANTA RACET 179.357mph" "$scratch/demo.log" || {
  cat "$scratch/demo.log"
  echo "the demo did not report the example's tracks"
  exit 1
}
