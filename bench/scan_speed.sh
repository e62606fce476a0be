#!/bin/sh
# How the track scan scales: Lapledger on a game folder of N upper-case
# DOS track folders, against cat reading the same files. Prints the ratio.
#   bench/scan_speed.sh build/report/lapledger [N]
set -eu
lapledger=$(realpath "$1")
count=${2:-10000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/game/TRACKS"
i=0
while [ "$i" -lt "$count" ]; do
  dir="$work/game/TRACKS/T$i"
  mkdir "$dir"
  printf 'LENGT 1522\r\nBLAP 30500\r\nRELS 2\r\nTTYPE 1\r\n' > "$dir/T$i.TXT"
  printf 'FASTT 30125\r\nRACEO 30900\r\nRACET 31250\r\n' > "$dir/RECORDS.TXT"
  i=$((i + 1))
done
: > "$work/game/NASCAR2.EXE"
cd "$work/game"

now() { date +%s.%N; }
best() {  # the best of three runs of "$@", in seconds
  b=""
  for _ in 1 2 3; do
    t0=$(now); "$@" > /dev/null; t1=$(now)
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$b" ] || [ "$(echo "$t < $b" | bc -l)" = 1 ]; then b=$t; fi
  done
  echo "$b"
}
read_all() { find TRACKS -type f -print0 | xargs -0 cat; }

find TRACKS -type f -print0 | xargs -0 cat > /dev/null  # warm the cache
cat_time=$(best read_all)
ledger_time=$(best "$lapledger")
echo "tracks: $count"
echo "cat:       ${cat_time}s"
echo "lapledger: ${ledger_time}s"
echo "ratio:     $(echo "$ledger_time / $cat_time" | bc -l | cut -c1-5)"
