#!/bin/sh
# Merge speed: what the user waits for while Arcsplice merges two archives,
# in four sizes (SIZES, "COUNTxBYTES ..."; by default 1000 x 100 KB,
# 20 x 20 MB, and the few-megabyte archives real tracks are, 300 x 10 KB
# and 1200 x 2 KB), against three other ways to end up with the same bytes
# on disk:
#   baseline  cp S t1; cp D t2; cat t1 t2 > out; sync out; rm t1 t2
#   floor     cat S D > out; sync out
#   tar       the same merge with GNU tar through a folder, on tar archives
#             of the same members (same names, same bytes)
#   bench/merge_speed.sh [path/to/arcsplice]
#   ROUNDS: paired rounds (default 7); BENCH_DIR: where to work
# Every round times each of the four once, in an order that turns from
# round to round; each ratio is the median over the rounds of the merge's
# time divided by the other's time in the same round. Prints the core
# count, then for each size the times, the three ratios (each with its
# lowest and highest round, so the spread shows how busy the machine was)
# and the merge's peak resident memory.
# Fair: every run starts after a sync with nothing waiting to be written;
# each replaces an existing output of the destination's size; the baseline
# removes its copies as the merge removes its temporary folder; the merge
# runs without TMP, so its temporary folder lies beside the destination.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/archive_maker.sh"
arcsplice=$(realpath "${1:-$here/../build/arcsplice/arcsplice}")
rounds=${ROUNDS:-7}
sizes=${SIZES:-1000x100000 20x20000000 300x10000 1200x2000}
[ "$rounds" -ge 1 ] || { echo "ROUNDS must be 1 or more" >&2; exit 2; }
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/merge-speed.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
export LC_ALL=C  # globs in byte order, the order the packer lists names in
echo "cores:               $(getconf _NPROCESSORS_ONLN)"
echo "rounds:              $rounds (median, lowest-highest)"

# bench_size COUNT SIZE: the whole comparison for archives of COUNT
# members of SIZE bytes each, in a folder of its own.
bench_size() {
count=$1 size=$2
mkdir "$work/$count-$size"
cd "$work/$count-$size"

make_archive S.dat S "$count" "$size"
make_archive D.orig D "$count" "$size"
split_members S.dat S "$count" "$size" S.members
split_members D.orig D "$count" "$size" D.members
tar -cf S.tar -C S.members .
tar -cf D.tar -C D.members .
rm -r S.members D.members

# The four runs, each with what it must find on disk before it starts.
prepare_merge() { cp D.orig D.dat; }
run_merge() { env -u TMP "$arcsplice" S.dat D.dat > /dev/null; }
prepare_baseline() { cp D.orig out; }
run_baseline() { cp S.dat t1; cp D.orig t2; cat t1 t2 > out; sync out; rm t1 t2; }
prepare_floor() { cp D.orig out; }
run_floor() { cat S.dat D.orig > out; sync out; }
prepare_tar() { cp D.tar out.tar; }
run_tar() {
  mkdir T; tar -xf D.tar -C T; tar -xf S.tar -C T; tar -cf out.tar -C T .; sync out.tar; rm -r T
}

order="merge baseline floor tar" round=1
while [ "$round" -le "$rounds" ]; do
  for run in $order; do timed "$run"; done
  order="${order#* } ${order%% *}"
  round=$((round + 1))
done

# Both merges must have made the same members: the merged archive's names
# (in its directory order) are the tar merge's file names (in byte order),
# and its member bytes are theirs back to back.
mkdir T && tar -xf out.tar -C T
merged_names=$(head -c $((2 + 27 * 2 * count)) D.dat | tail -c +3 | od -An -v -tx1 -w27 | awk '
  BEGIN { for (i = 0; i < 256; i++) byte[sprintf("%02x", i)] = sprintf("%c", i) }
  { name = ""; for (i = 11; i <= 23 && $i != "00"; i++) name = name byte[$i]; print name }')
tail -c +$((2 + 27 * 2 * count + 1)) D.dat > merged.bytes
if [ "$merged_names" != "$(ls T)" ] || ! cat T/* | cmp -s - merged.bytes; then
  echo "merge_speed: the two merges made different members" >&2
  exit 1
fi

# The merge's time over the other's in each round: median (lowest-highest).
ratios() {
  paste times.merge "times.$1" | awk '{ print $1 / $2 }' | spread | awk '{ printf "%.2f (%.2f-%.2f)", $1, $2, $3 }'
}

echo
echo "bytes merged:        $(($(wc -c < S.dat) + $(wc -c < D.orig))) (2 x $count members of $size bytes)"
for run in merge baseline floor tar; do
  spread < "times.$run" | awk -v run="$run:" '{ printf "%-20s %.3fs (%.3f-%.3f)\n", run, $1, $2, $3 }'
done
echo "merge / baseline:    $(ratios baseline)  cp S t1; cp D t2; cat t1 t2 > out; sync out; rm t1 t2"
echo "merge / floor:       $(ratios floor)  cat S D > out; sync out"
echo "merge / tar:         $(ratios tar)  GNU tar through a folder"
prepare_merge
echo "merge peak resident: $(env -u TMP /usr/bin/time -f %M "$arcsplice" S.dat D.dat 2>&1 > /dev/null) KiB"
cd "$work"
rm -rf "$work/$count-$size"
}

for pair in $sizes; do
  bench_size "${pair%x*}" "${pair#*x}"
done
