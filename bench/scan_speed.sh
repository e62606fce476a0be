#!/bin/sh
# How fast the track scan reads: Lapledger on a game folder of N upper-case
# track folders, the game's executable absent (so every NAME.DAT's
# directory and track geometry are read), against cat of every file the
# report opens (NAME.TXT, RECORDS.TXT, NAME.DAT), with one reader and with
# 16 (xargs -P 16); and the same report with --html, which also writes
# the records page, against the report without it. Warm, and cold where
# the page cache may be dropped (root). Each round times them back to
# back, so that other work on the machine weighs on all of them alike; the
# medians of the rounds' figures are printed, and the ratios.
#   bench/scan_speed.sh build/lapledger/lapledger [N] [ROUNDS]
set -eu
. "$(dirname "$0")/archive_maker.sh"
lapledger=$(realpath "$1")
count=${2:-10000}
rounds=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One track's geometry member: 200 sections of 1/200 mile, records in
# order, two items a section and five extra bytes before the records, as
# the length walk reads them.
sections=200
geometry() {
  head -c 12 /dev/zero; le_bytes 2 4; le_bytes "$sections" 4; le_bytes 5 4; head -c 44 /dev/zero
  j=0
  while [ "$j" -lt "$sections" ]; do le_bytes $((j * 52)) 4; j=$((j + 1)); done
  head -c $((32 * 2 * sections + 5)) /dev/zero
  j=0
  while [ "$j" -lt "$sections" ]; do
    head -c 8 /dev/zero; le_bytes 155661 4; head -c 40 /dev/zero
    j=$((j + 1))
  done
}
# The track archive: a 40,000-byte member, then the geometry, about 64 KB
# in all, as a real track's archive holds its pictures beside the track.
geometry > "$work/geometry"
geometry_size=$(wc -c < "$work/geometry")
{
  le_bytes 2 2
  le_bytes 5 2; le_bytes 40000 4; le_bytes 40000 4; printf 'TRACK.PCX'; head -c 4 /dev/zero; le_bytes 56 4
  le_bytes 5 2; le_bytes "$geometry_size" 4; le_bytes "$geometry_size" 4; printf 'TRACK.TRK'; head -c 4 /dev/zero
  le_bytes 40056 4
  head -c 40000 /dev/urandom
  cat "$work/geometry"
} > "$work/archive"
printf 'LENGT 1522\r\nBLAP 30500\r\nRELS 2\r\nTTYPE 1\r\n' > "$work/description"
printf 'FASTT 30125\r\nRACEO 30900\r\nRACET 31250\r\n' > "$work/records"

# Each template copied to every track folder (PATTERN names the copy, & the
# track), a few hundred copies a process.
spread() {  # TEMPLATE PATTERN
  sed "s|.*|$2|" "$work/names" | xargs -n 500 sh -c 'tee "$@" < "$0" > /dev/null' "$1"
}
mkdir -p "$work/game/TRACKS"
cd "$work/game/TRACKS"
seq -f 'T%05g' 1 "$count" > "$work/names"
xargs mkdir < "$work/names"
spread "$work/description" '&/&.TXT'
spread "$work/records" '&/RECORDS.TXT'
spread "$work/archive" '&/&.DAT'
cd "$work/game"

report() { "$lapledger" > /dev/null; }
report_html() { "$lapledger" --html > /dev/null; }
cat_one() { find TRACKS -type f -print0 | xargs -0 cat > /dev/null; }
cat_16() { find TRACKS -type f -print0 | xargs -0 -P 16 -n 64 cat > /dev/null; }

seconds() {  # the seconds "$@" takes
  t0=$(now); "$@"; t1=$(now)
  echo "$t1 $t0" | awk '{ printf "%.3f", $1 - $2 }'
}
may_drop=no
if [ "$(id -u)" = 0 ] && sync && (echo 3 > /proc/sys/vm/drop_caches) 2> /dev/null; then may_drop=yes; fi
cold() { sync; echo 3 > /proc/sys/vm/drop_caches; seconds "$@"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { echo "$1 $2" | awk '{ printf "%.2f", $1 / $2 }'; }

# Every track reported: the header and one line each.
report
[ "$(wc -l < records.csv)" -eq $((count + 1)) ] || { echo "not every track was reported" >&2; exit 1; }
cat_one

: > "$work/warm" && : > "$work/cold"
r=1
while [ "$r" -le "$rounds" ]; do
  a=$(seconds report) b=$(seconds cat_one) c=$(seconds cat_16) h=$(seconds report_html)
  echo "$a $b $c $(ratio "$a" "$b") $(ratio "$a" "$c") $h $(ratio "$h" "$a")" >> "$work/warm"
  if [ "$may_drop" = yes ]; then
    a=$(cold report) b=$(cold cat_one) c=$(cold cat_16) h=$(cold report_html)
    echo "$a $b $c $(ratio "$a" "$b") $(ratio "$a" "$c") $h $(ratio "$h" "$a")" >> "$work/cold"
  fi
  line="round $r (lapledger, cat, cat -P 16 in seconds; the two ratios; lapledger --html, its ratio to lapledger):"
  line="$line warm $(tail -n 1 "$work/warm")"
  if [ "$may_drop" = yes ]; then line="$line; cold $(tail -n 1 "$work/cold")"; fi
  echo "$line"
  r=$((r + 1))
done

column() { cut -d' ' -f"$2" "$work/$1" | median; }
summary() {  # warm or cold
  echo "$1: lapledger $(column "$1" 1)s, cat $(column "$1" 2)s, cat -P 16 $(column "$1" 3)s;" \
    "lapledger/cat $(column "$1" 4), lapledger/cat -P 16 $(column "$1" 5);" \
    "lapledger --html $(column "$1" 6)s, lapledger --html/lapledger $(column "$1" 7)"
}
echo "tracks: $count ($(du -sm TRACKS | cut -f1) MB), rounds: $rounds, cores: $(nproc); records.html: $(wc -c < records.html) bytes"
summary warm
if [ "$may_drop" = yes ]; then summary cold; else echo "cold: not measured (the page cache may be dropped only by root)"; fi
