#!/bin/sh
# Installs the build into a scratch prefix and checks the installed tree:
# the programs are stripped and give the same bytes as the built ones on
# copies of the installed example folder; the programs, the manual pages
# and the changelog all carry the project's version; the installed README
# names no build folder. Then uninstalls and checks the prefix is as it
# was. The install is of the one component every rule belongs to, so that
# the build's own install_manifest.txt (which its uninstall target reads)
# is left alone.
# Usage: install_test.sh CMAKE BUILD_DIR EXAMPLES_DIR BUILT_LAPLEDGER BUILT_ARCSPLICE VERSION PACKAGE
set -eu
cmake=$1 build=$2 examples=$3 built_lapledger=$4 built_arcsplice=$5 version=$6 package=$7
source_dir=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
fail() { echo "install test: $*" >&2; exit 1; }

# A prefix that already holds an empty bin/ and another program's manual
# page, which the uninstall must leave as they are.
mkdir -p "$prefix/bin" "$prefix/share/man/man1"
echo other >"$prefix/share/man/man1/other.1"
tree_of() { (cd "$1" && find . -exec ls -ld {} + | awk '{print $1, $NF}' | sort); }
tree_of "$prefix" >"$scratch/before"
manifest_of_build() { cat "$build/install_manifest.txt" 2>/dev/null || echo "(none)"; }
manifest_of_build >"$scratch/build-manifest"

"$cmake" --install "$build" --prefix "$prefix" --component Unspecified >/dev/null

doc=share/doc/$package
for file in bin/lapledger bin/arcsplice bin/trackarc share/man/man1/lapledger.1.gz share/man/man1/arcsplice.1.gz \
            share/man/man1/trackarc.1.gz share/bash-completion/completions/trackarc \
            "$doc/README.md" "$doc/copyright" "$doc/changelog.gz" "$doc/docs/formats.md" \
            "$doc/examples/game/TRACKS/HOMETOWN/HOMETOWN.DAT"; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done

[ "$("$prefix/bin/lapledger" --version)" = "Lapledger $version" ] || fail "lapledger --version"
[ "$("$prefix/bin/arcsplice" --version)" = "Arcsplice $version" ] || fail "arcsplice --version"
[ "$("$prefix/bin/trackarc" --version)" = "Trackarc $version" ] || fail "trackarc --version"
gzip -dc "$prefix/$doc/changelog.gz" | head -n 1 | grep -qF "$package ($version)" || fail "the changelog's newest entry is not $version"
for page in lapledger arcsplice trackarc; do
  gzip -dc "$prefix/share/man/man1/$page.1.gz" | head -n 1 | grep -qF " $version\"" || fail "$page.1 does not carry $version"
done

for program in lapledger arcsplice trackarc; do
  sections=$(readelf -S --wide "$prefix/bin/$program") || fail "$program is not a program readelf reads"
  case $sections in
    *" .symtab "* | *" .comment "*) fail "$program is installed with its symbols or its .comment section" ;;
  esac
done
if grep -nE '(^|[^A-Za-z0-9_/.-])build(-[a-z]+)?/' "$prefix/$doc/README.md"; then
  fail "the installed README names a build folder"
fi
diff -r "$examples/game" "$prefix/$doc/examples/game" || fail "the installed example folder differs from $examples/game"
grep -qF "$doc/examples/game" "$prefix/$doc/README.md" || fail "the installed README does not tell where the example is"

# The same runs with the built and with the installed programs, each in its
# own copy of the installed example folder; everything they print and write
# must match.
run_demo() {
  lapledger=$1 arcsplice=$2 out=$3
  cp -R "$prefix/$doc/examples/game" "$out"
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

"$cmake" -DMANIFEST="$build/install_manifest_Unspecified.txt" -DFOLDERS="$build/install_folders_Unspecified.txt" \
  -P "$source_dir/packaging/uninstall.cmake" >/dev/null
tree_of "$prefix" >"$scratch/after"
diff "$scratch/before" "$scratch/after" || fail "the prefix is not as it was after uninstalling"
manifest_of_build | cmp -s - "$scratch/build-manifest" || fail "the build's own install_manifest.txt was written"
