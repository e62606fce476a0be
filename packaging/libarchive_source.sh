#!/bin/sh
# Fetches Debian's source package of libarchive (the release's own, with
# Debian's patches) and unpacks it into FOLDER/source, where the Windows
# build takes it from (LIBARCHIVE_SOURCE_DIR, see
# cmake/libarchive_windows.cmake). The package's files stay in FOLDER:
# when they are there already, nothing is downloaded and the source is
# unpacked afresh from them. Without a deb-src line for the release, one
# is added (as root) beside its deb lines, and the package lists updated.
# Usage: packaging/libarchive_source.sh [FOLDER]   (default: build-libarchive)
set -eu
folder=${1:-$(cd "$(dirname "$0")/.." && pwd)/build-libarchive}
mkdir -p "$folder"
cd "$folder"

if ! ls libarchive_*.dsc >/dev/null 2>&1; then
  if ! apt-cache showsrc libarchive 2>/dev/null | grep -q '^Package: libarchive$'; then
    sources=/etc/apt/sources.list.d/debian.sources
    if [ -f "$sources" ]; then
      sed 's/^Types: deb$/Types: deb-src/' "$sources" >/etc/apt/sources.list.d/debian-src.sources
    else
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/debian-src.list
    fi
    apt-get update >&2
  fi
  apt-get source --download-only libarchive >&2
fi

rm -rf source
dpkg-source -x libarchive_*.dsc source >/dev/null
echo "$folder/source"
