#!/bin/sh
# Renders manual pages the way lintian checks them: no warning from man or
# groff, and the footer shows the program's name and the project's version.
# Usage: man_page_test.sh VERSION PAGE...
# Ends with 77 (skipped) on a machine without man.
set -eu
version=$1
shift
command -v man >/dev/null || { echo "man is not installed: skipped" >&2; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for page in "$@"; do
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >/dev/null 2>"$scratch/warnings"
  if [ -s "$scratch/warnings" ]; then
    echo "$page renders with warnings:" >&2
    cat "$scratch/warnings" >&2
    status=1
  fi
  program=$(basename "$page" .1)
  name=$(echo "$program" | cut -c1 | tr a-z A-Z)$(echo "$program" | cut -c2-)
  if ! LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | tail -n 1 | grep -qF "$name $version"; then
    echo "$page does not show \"$name $version\" in its footer" >&2
    status=1
  fi
done
exit $status
