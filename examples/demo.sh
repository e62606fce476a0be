#!/bin/sh
# Runs Lapledger on a scratch copy of the example game folder, so the
# committed files never change, and shows what it printed and wrote.
set -eu
game=$1
lapledger=${LAPLEDGER:?set LAPLEDGER to the built lapledger}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -R "$game" "$scratch/game"
cd "$scratch/game"
echo "\$ lapledger"
"$lapledger"
echo "\$ cat records.csv"
cat records.csv
