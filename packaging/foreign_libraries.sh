#!/bin/sh
# Unpacks Debian's packages of another architecture, with every library
# they need but the C and C++ runtime that the cross compiler brings, into
# FOLDER, for a cross build to link against and its tests to load (see
# TARGET_PACKAGES_ROOT in cmake/linux-cross.cmake). It serves where
# multiarch cannot install them: s390x's libc6 lags behind amd64's, as
# the security archive no longer builds for it, and multiarch wants the
# same version of libc6 for every architecture.
# The architecture must be added (dpkg --add-architecture) and the package
# lists updated. The folder is made afresh.
# Usage: packaging/foreign_libraries.sh ARCH FOLDER PACKAGE...
set -eu
arch=$1 folder=$2
shift 2
rm -rf "$folder"
mkdir -p "$folder/debs"
cd "$folder/debs"

# The packages and what they depend on, of that architecture only.
packages=$(for package in "$@"; do echo "$package:$arch"; done)
needed=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances $packages | grep -x "[^ <]*:$arch" | sort -u |
  grep -Ev "^(libc6|libgcc-s1|libstdc\+\+6|gcc-[0-9]+-base):")
apt-get download $needed >&2
for deb in *.deb; do
  dpkg-deb -x "$deb" ..
done
cd ..
rm -r debs
