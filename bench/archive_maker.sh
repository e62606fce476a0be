# Shell functions the benchmarks source: a track archive of N members of S
# random bytes each, laid out as the packer lays it out. POSIX sh.

# Little-endian bytes of a number.
# (sh has no local variables: these names are le_bytes' own.)
le_bytes() { # value count
  le_value=$1 le_left=$2
  while [ "$le_left" -gt 0 ]; do
    printf "\\$(printf %03o $((le_value & 255)))"
    le_value=$((le_value >> 8)) le_left=$((le_left - 1))
  done
}

# make_archive PATH PREFIX COUNT SIZE: members PREFIX0001.BIN ... of SIZE
# random bytes each (the prefix is at most 3 characters).
make_archive() {
  path=$1 prefix=$2 count=$3 size=$4
  {
    le_bytes "$count" 2
    offset=$((2 + 27 * count)) k=1
    while [ "$k" -le "$count" ]; do
      name=$(printf '%s%04d.BIN' "$prefix" "$k")
      le_bytes 5 2; le_bytes "$size" 4; le_bytes "$size" 4
      printf '%s' "$name"; head -c $((13 - ${#name})) /dev/zero
      le_bytes "$offset" 4
      offset=$((offset + size)) k=$((k + 1))
    done
    head -c $((count * size)) /dev/urandom
  } > "$path"
}

# Seconds since the epoch, with nanoseconds.
now() { date +%s.%N; }

# timed NAME (in a benchmark's folder, with prepare_NAME and run_NAME
# defined): prepares, syncs, runs; appends the seconds to times.NAME.
timed() {
  "prepare_$1"
  sync
  start=$(now)
  "run_$1"
  echo "$(now) $start" | awk '{ printf "%.4f\n", $1 - $2 }' >> "times.$1"
}

# "median lowest highest" of the numbers on standard input, one a line.
spread() {
  sort -n | awk '{ v[NR] = $1 } END { print ((NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR] }'
}

# split_members ARCHIVE PREFIX COUNT SIZE FOLDER: the members of an archive
# that make_archive made, as files PREFIX0001.BIN ... in FOLDER (created),
# the same names and bytes that unpacking and packing the archive give.
split_members() {
  mkdir "$5"
  tail -c +$((2 + 27 * $3 + 1)) "$1" |
    split -b "$4" -a 4 --numeric-suffixes=1 --additional-suffix=.BIN - "$5/$2"
}
