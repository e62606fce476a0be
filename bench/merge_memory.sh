#!/bin/sh
# Merge memory: Arcsplice merging an archive with one 256 MiB member into
# another; the peak resident memory must stay under 16 MiB, since members
# are streamed in fixed-size blocks.
#   bench/merge_memory.sh [path/to/arcsplice]    (BENCH_DIR: where to work)
# Uses /usr/bin/time -v when present, else samples VmHWM from /proc.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/archive_maker.sh"
arcsplice=${1:-$here/../build/splice/arcsplice}
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/merge-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

make_archive "$work/source.dat" BIG 1 268435456
make_archive "$work/dest.dat" D 10 1000

if [ -x /usr/bin/time ] && /usr/bin/time -v true > /dev/null 2>&1; then
  how="/usr/bin/time -v"
  peak_kib=$(env -u TMP /usr/bin/time -v "$arcsplice" "$work/source.dat" "$work/dest.dat" 2>&1 > /dev/null |
    awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }')
else
  how="VmHWM of /proc/PID/status, sampled"
  env -u TMP "$arcsplice" "$work/source.dat" "$work/dest.dat" > /dev/null &
  pid=$! peak_kib=0
  while kill -0 "$pid" 2> /dev/null; do
    hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2> /dev/null || true)
    [ -n "$hwm" ] && [ "$hwm" -gt "$peak_kib" ] && peak_kib=$hwm
    sleep 0.01
  done
  wait "$pid"
fi

echo "merged archive:      $(wc -c < "$work/dest.dat") bytes (one member of 268435456)"
echo "peak resident:       ${peak_kib} KiB ($how)"
if [ "$peak_kib" -lt 16384 ]; then echo "target < 16384 KiB:  met"; else echo "target < 16384 KiB:  NOT met"; exit 1; fi
