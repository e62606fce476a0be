#!/bin/sh
# Runs lintian with every tag shown, pedantic and informational ones
# included, and fails on any tag that packaging/lintian-tags.txt does not
# explain.
# Usage: packaging/check_lintian.sh PACKAGE.deb...
set -eu
explained=$(grep -v '^#' "$(dirname "$0")/lintian-tags.txt" | awk 'NF {print $1}')
report=$(lintian --pedantic -I --tag-display-limit 0 "$@" 2>/dev/null) || true
if [ -n "$report" ]; then printf '%s\n' "$report"; else echo "lintian --pedantic -I: no tags on $*"; fi
status=0
for tag in $(printf '%s\n' "$report" | awk '/^[EWIPX]: / {print $3}' | sort -u); do
  if ! printf '%s\n' "$explained" | grep -qxF "$tag"; then
    echo "lintian tag not explained in packaging/lintian-tags.txt: $tag" >&2
    status=1
  fi
done
# lintian itself failing to read a package is a failure too.
lintian --fail-on error --tag-display-limit 0 "$@" >/dev/null 2>&1 || { echo "lintian: errors in $*" >&2; status=1; }
exit $status
