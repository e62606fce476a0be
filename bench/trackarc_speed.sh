#!/bin/sh
# Trackarc speed: create, list and extract of an archive of COUNT members
# of SIZE bytes (2,000 x 20 KB by default) against GNU tar doing the same
# with the same files:
#   create   trackarc create out.dat files       tar -cf out.tar -C files . ; sync out.tar
#   list     trackarc list out.dat               tar -tf out.tar
#   extract  trackarc extract out.dat -C x       tar -xf out.tar -C x
# and doctor on a TRACKS folder of TRACKS_COUNT complete tracks (1,000 by
# default, each the track kit's under a name of its own), warm, alone:
#   bench/trackarc_speed.sh [path/to/trackarc]
#   ROUNDS: paired rounds (default 7); COUNT, SIZE, TRACKS_COUNT; BENCH_DIR: where to work
# Every round times each pair back to back, in an order that turns from
# round to round; each ratio is the median over the rounds of Trackarc's
# time divided by tar's in the same round, printed with its lowest and
# highest round and then alone as create_ratio=, list_ratio= and
# extract_ratio= for scripts.
# Fair: every run starts after a sync with nothing waiting to be written;
# create replaces an existing output on both sides and both end with the
# archive on the disk (Trackarc syncs the new archive before it renames it
# over the old one; tar is followed by sync of its archive); extract writes
# into an empty folder on both sides, neither syncing.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/archive_maker.sh"
trackarc=$(realpath "${1:-$here/../build/trackarc/trackarc}")
rounds=${ROUNDS:-7}
count=${COUNT:-2000}
size=${SIZE:-20000}
[ "$rounds" -ge 1 ] || { echo "ROUNDS must be 1 or more" >&2; exit 2; }
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/trackarc-speed.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
export LC_ALL=C
cd "$work"
echo "cores:      $(getconf _NPROCESSORS_ONLN)"
echo "rounds:     $rounds (median, lowest-highest)"
echo "members:    $count x $size bytes"

make_archive made.dat M "$count" "$size"
split_members made.dat M "$count" "$size" files
rm made.dat
"$trackarc" create out.dat files
tar -cf out.tar -C files .

# The runs, each with what it must find on disk before it starts.
prepare_create_trackarc() { :; }
run_create_trackarc() { "$trackarc" create out.dat files; }
prepare_create_tar() { :; }
run_create_tar() { tar -cf out.tar -C files .; sync out.tar; }
prepare_list_trackarc() { :; }
run_list_trackarc() { "$trackarc" list out.dat > /dev/null; }
prepare_list_tar() { :; }
run_list_tar() { tar -tf out.tar > /dev/null; }
prepare_extract_trackarc() { rm -rf x; mkdir x; }
run_extract_trackarc() { "$trackarc" extract out.dat -C x; }
prepare_extract_tar() { rm -rf x; mkdir x; }
run_extract_tar() { tar -xf out.tar -C x; }

order="create list extract" round=1
while [ "$round" -le "$rounds" ]; do
  for command in $order; do
    # Which of the pair goes first turns too.
    if [ $((round % 2)) -eq 0 ]; then
      timed "${command}_trackarc"; timed "${command}_tar"
    else
      timed "${command}_tar"; timed "${command}_trackarc"
    fi
  done
  order="${order#* } ${order%% *}"
  round=$((round + 1))
done

# Both extractions gave the same files.
rm -rf x && mkdir x
"$trackarc" extract out.dat -C x
# Trackarc writes lower-cased names; the bytes must be the same.
for f in files/*; do
  name=$(basename "$f" | tr 'A-Z' 'a-z')
  cmp -s "$f" "x/$name" || { echo "trackarc_speed: extract gave other bytes for $name" >&2; exit 1; }
done

ratio() { paste "times.$1_trackarc" "times.$1_tar" | awk '{ print $1 / $2 }' | spread; }

echo
for command in create list extract; do
  for side in trackarc tar; do
    spread < "times.${command}_$side" |
      awk -v run="$command, $side:" '{ printf "%-20s %.3fs (%.3f-%.3f)\n", run, $1, $2, $3 }'
  done
  ratio "$command" | awk -v run="$command ratio:" '{ printf "%-20s %.2f (%.2f-%.2f)\n", run, $1, $2, $3 }'
done

# Doctor: the kit's track copied under the names T000, T001, ... (as long
# as OVAL, so that its archive's members are renamed in place), read once
# before the timed runs so that every run is warm.
tracks=${TRACKS_COUNT:-1000}
mkdir TRACKS
k=0
while [ "$k" -lt "$tracks" ]; do
  name=$(printf 'T%03d' "$k")
  cp -R "$here/../examples/track-kit/TRACKS/OVAL" "TRACKS/$name"
  mv "TRACKS/$name/OVAL.TXT" "TRACKS/$name/$name.TXT"
  LC_ALL=C sed "s/OVAL\./$name./g" "TRACKS/$name/OVAL.DAT" >"TRACKS/$name/$name.DAT"
  rm "TRACKS/$name/OVAL.DAT"
  k=$((k + 1))
done
"$trackarc" doctor TRACKS >doctor.out
[ "$(tail -1 doctor.out)" = "TRACKS: 0 errors, 0 warnings" ] && [ "$(grep -c ': 0 errors, 0 warnings$' doctor.out)" -eq $((tracks + 1)) ] ||
  { echo "trackarc_speed: doctor found problems in the copied tracks" >&2; exit 1; }
prepare_doctor() { :; }
run_doctor() { "$trackarc" doctor TRACKS >/dev/null; }
round=1
while [ "$round" -le "$rounds" ]; do timed doctor; round=$((round + 1)); done
spread <times.doctor | awk -v run="doctor, $tracks tracks:" '{ printf "%-20s %.3fs (%.3f-%.3f)\n", run, $1, $2, $3 }'

echo
for command in create list extract; do
  ratio "$command" | awk -v name="$command" '{ printf "%s_ratio=%.2f\n", name, $1 }'
done
spread <times.doctor | awk '{ printf "doctor_seconds=%.3f\n", $1 }'
