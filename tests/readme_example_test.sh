#!/bin/sh
# Runs one of the README's worked Trackarc examples as written, in a
# scratch copy of the examples, and compares what it prints with what the
# README shows. The example is the indented block between the lines
# "<!-- NAME -->" and "<!-- end NAME -->" (NAME "trackarc example" unless
# given): a line "$ command" is run (in one shell, so that cd holds),
# every other indented line is its output, standard error included.
# Usage: readme_example_test.sh TRACKARC README EXAMPLES [NAME]
set -eu
program=$1
readme=$2
examples=$3
name=${4:-trackarc example}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin" "$scratch/work"
ln -s "$program" "$scratch/bin/trackarc"
cp -R "$examples" "$scratch/work/examples"
sed -n "/^<!-- $name -->\$/,/^<!-- end $name -->\$/p" "$readme" |
  sed -n 's/^    //p' >"$scratch/expected"
if [ ! -s "$scratch/expected" ]; then
  echo "$readme has no $name" >&2
  exit 1
fi
# Each command echoed as the README shows it, then run.
awk '/^\$ / {
  command = substr($0, 3)
  quoted = $0
  gsub(/\047/, "\047\\\047\047", quoted)
  print "printf \"%s\\n\" \047" quoted "\047"
  print command " 2>&1 || true"
}' "$scratch/expected" >"$scratch/script"
(cd "$scratch/work" && PATH="$scratch/bin:$PATH" sh "$scratch/script") >"$scratch/actual"
if ! diff -u "$scratch/expected" "$scratch/actual" >&2; then
  echo "the README's Trackarc example does not print what it shows" >&2
  exit 1
fi
