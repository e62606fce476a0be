#!/bin/sh
# Merge memory: the peak resident memory of Arcsplice must stay under
# 8 MiB however large a member is or however many there are, since members
# are streamed in fixed-size blocks and the threads that unpack them are
# few. Two merges: an archive with one 256 MiB member into another, and
# two archives of 1200 members each.
#   bench/merge_memory.sh [path/to/arcsplice]    (BENCH_DIR: where to work)
# Uses /usr/bin/time -v when present, else samples VmHWM from /proc.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/archive_maker.sh"
arcsplice=${1:-$here/../build/arcsplice/arcsplice}
target_kib=8192
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/merge-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

if [ -x /usr/bin/time ] && /usr/bin/time -v true > /dev/null 2>&1; then
  how="/usr/bin/time -v"
else
  how="VmHWM of /proc/PID/status, sampled"
fi

# peak_of SOURCE DESTINATION: the merge's peak resident KiB.
peak_of() {
  if [ "$how" = "/usr/bin/time -v" ]; then
    env -u TMP /usr/bin/time -v "$arcsplice" "$1" "$2" 2>&1 > /dev/null |
      awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }'
  else
    env -u TMP "$arcsplice" "$1" "$2" > /dev/null &
    pid=$! peak_kib=0
    while kill -0 "$pid" 2> /dev/null; do
      hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2> /dev/null || true)
      [ -n "$hwm" ] && [ "$hwm" -gt "$peak_kib" ] && peak_kib=$hwm
      sleep 0.01
    done
    wait "$pid"
    echo "$peak_kib"
  fi
}

met=yes
# report WHAT PEAK_KIB
report() {
  verdict=met
  [ "$2" -lt "$target_kib" ] || { verdict="NOT met"; met=no; }
  echo "$1: peak resident ${2} KiB ($how), target < $target_kib KiB $verdict"
}

make_archive "$work/big.dat" BIG 1 268435456
make_archive "$work/small.dat" D 10 1000
report "one member of 268435456 bytes" "$(peak_of "$work/big.dat" "$work/small.dat")"
rm "$work/big.dat" "$work/small.dat"

make_archive "$work/source.dat" S 1200 1000
make_archive "$work/dest.dat" D 1200 1000
report "2 x 1200 members of 1000 bytes" "$(peak_of "$work/source.dat" "$work/dest.dat")"

[ "$met" = yes ]
