#!/bin/sh
# Merge speed: Arcsplice merging two archives of about 100 MB and 1000
# members each, against moving the same bytes with cp and cat followed by a
# sync of the output file (the merge syncs its new archive too).
#   bench/merge_speed.sh [path/to/arcsplice]    (BENCH_DIR: where to work)
# Prints the best of RUNS timings of each and their ratio; target <= 1.3.
# Both replace an output of the merged size that is already on disk (the
# merge its destination, cat the previous round's out.dat), so both pay for
# freeing the old blocks.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/archive_maker.sh"
arcsplice=${1:-$here/../build/splice/arcsplice}
runs=${RUNS:-5}
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/merge-speed.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

make_archive "$work/source.dat" S 1000 100000
make_archive "$work/dest.dat" D 1000 100000
cp "$work/dest.dat" "$work/dest.orig"
cat "$work/dest.orig" "$work/source.dat" > "$work/out.dat"

best() { # the smaller of two timings
  awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'
}

merge_best= copy_best= run=1
while [ "$run" -le "$runs" ]; do
  cp "$work/dest.orig" "$work/dest.dat"
  sync
  start=$(now)
  env -u TMP "$arcsplice" "$work/source.dat" "$work/dest.dat" > /dev/null
  merge_best=$(best "$(echo "$(now) - $start" | bc)" "$merge_best")

  sync
  start=$(now)
  mkdir "$work/moved"
  cp "$work/dest.orig" "$work/moved/a"
  cp "$work/source.dat" "$work/moved/b"
  cat "$work/moved/a" "$work/moved/b" > "$work/out.dat"
  sync "$work/out.dat"
  rm -r "$work/moved"
  copy_best=$(best "$(echo "$(now) - $start" | bc)" "$copy_best")
  run=$((run + 1))
done

bytes=$(($(wc -c < "$work/source.dat") + $(wc -c < "$work/dest.orig")))
echo "bytes merged:        $bytes (2 x 1000 members)"
echo "arcsplice merge:     ${merge_best}s (best of $runs)"
echo "cp + cat + sync:     ${copy_best}s (best of $runs)"
awk -v m="$merge_best" -v c="$copy_best" 'BEGIN { printf "ratio:               %.2f (target <= 1.30)\n", m / c }'
