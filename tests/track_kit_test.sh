#!/bin/sh
# The track kit in the source tree is what its script writes, byte for
# byte, so that the two never drift apart.
# Usage: track_kit_test.sh TRACKARC KIT
set -eu
program=$1
kit=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
sh "$kit/make_track_kit.sh" "$program" "$scratch"
if ! diff -r "$kit/TRACKS" "$scratch/TRACKS" >&2; then
  echo "$kit/TRACKS is not what make_track_kit.sh writes" >&2
  exit 1
fi
