#!/bin/sh
# Installs the build into a scratch prefix and checks the installed tree:
# the programs give the same bytes as the built ones on copies of the demo
# folder, and the programs, the manual pages and the changelog all carry
# the project's version.
# Usage: install_test.sh CMAKE BUILD_DIR EXAMPLES_DIR BUILT_LAPLEDGER BUILT_ARCSPLICE VERSION PACKAGE
set -eu
cmake=$1 build=$2 examples=$3 built_lapledger=$4 built_arcsplice=$5 version=$6 package=$7
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
fail() { echo "install test: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

doc=share/doc/$package
for file in bin/lapledger bin/arcsplice share/man/man1/lapledger.1.gz share/man/man1/arcsplice.1.gz \
            "$doc/README.md" "$doc/copyright" "$doc/changelog.gz" "$doc/docs/formats.md"; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done

[ "$("$prefix/bin/lapledger" --version)" = "Lapledger $version" ] || fail "lapledger --version"
[ "$("$prefix/bin/arcsplice" --version)" = "Arcsplice $version" ] || fail "arcsplice --version"
gzip -dc "$prefix/$doc/changelog.gz" | head -n 1 | grep -qF "$package ($version)" || fail "the changelog's newest entry is not $version"
for page in lapledger arcsplice; do
  gzip -dc "$prefix/share/man/man1/$page.1.gz" | head -n 1 | grep -qF " $version\"" || fail "$page.1 does not carry $version"
done

# The same runs with the built and with the installed programs, each in its
# own copy of the demo folder; everything they print and write must match.
run_demo() {
  lapledger=$1 arcsplice=$2 out=$3
  cp -R "$examples/game" "$out"
  (
    cd "$out"
    "$lapledger" >console.out
    mkdir TRACKS/CLUBRING
    "$arcsplice" TRACKS/HOMETOWN/HOMETOWN.DAT TRACKS/CLUBRING/CLUBRING.DAT hometown clubring >>console.out
    "$lapledger" blanko atlanta >>console.out || [ $? -eq 1 ]
  )
}
run_demo "$built_lapledger" "$built_arcsplice" "$scratch/built"
run_demo "$prefix/bin/lapledger" "$prefix/bin/arcsplice" "$scratch/installed"
for file in console.out records.csv TRACKS/CLUBRING/CLUBRING.DAT TRACKS/ATLANTA/RECORDS.TXT TRACKS/ATLANTA/records.000; do
  cmp "$scratch/built/$file" "$scratch/installed/$file" || fail "$file differs"
done
