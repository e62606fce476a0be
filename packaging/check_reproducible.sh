#!/bin/sh
# Builds the .deb and the .zip of the committed HEAD again, from a clone in
# a folder of another name and depth, under another umask, and checks
# that both come out the same bytes as the packages given (built from the
# same commit in this tree with the deb and windows presets, as
# `cmake --workflow --preset deb` and `--preset zip` build them; the clone
# builds without the tests, which must change nothing in a package). The
# clone unpacks libarchive's Debian source afresh from the package files
# that packaging/libarchive_source.sh left in this tree's build-libarchive,
# and builds it again for the .zip.
# SOURCE_DATE_EPOCH is left unset, so the last commit's time is used, as
# in a plain build. A difference is explained by diffoscope where it is
# installed.
# Usage: packaging/check_reproducible.sh JOBS BUILT.deb BUILT.zip
set -eu
jobs=$1 deb=$(realpath "$2") zip=$(realpath "$3")
source=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unset SOURCE_DATE_EPOCH
if [ "$(umask)" = 0077 ]; then other_umask=0022; else other_umask=0077; fi

tree=$scratch/another/place/for/the/source
git clone --quiet --no-hardlinks "$source" "$tree"
(
  umask "$other_umask"
  cd "$tree"
  cmake --preset deb -DBUILD_TESTING=OFF >/dev/null
  cmake --build --preset deb -j"$jobs" >/dev/null
  (cd build-deb && cpack -G DEB >/dev/null 2>&1)
  mkdir build-libarchive
  cp "$source"/build-libarchive/libarchive_* build-libarchive/
  sh packaging/libarchive_source.sh "$PWD/build-libarchive" >/dev/null
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j"$jobs" >/dev/null
  (cd build-windows && cpack -G ZIP >/dev/null)
)

status=0
for built in "$deb" "$zip"; do
  again=$(ls "$tree"/build-*/"$(basename "$built")")
  if cmp "$built" "$again"; then
    echo "reproducible under umask $(umask) and $other_umask: $(basename "$built") $(sha256sum <"$built" | cut -d' ' -f1)"
  else
    status=1
    if command -v diffoscope >/dev/null; then diffoscope "$built" "$again" || true; fi
  fi
done
exit $status
