#!/usr/bin/env bash
# One invocation of a program under the differential run (run.sh writes the
# stubs that call this, one for each program, in place of the program):
#   compare.sh OLD_PROGRAM NEW_PROGRAM CASES_FOLDER SCRATCH_TOP ARGV0 [ARGS...]
# The invocation works in a scratch folder SCRATCH_TOP/ledger-test-XXXXXX
# (the test's ScratchDir, found from the working folder). That folder is
# copied whole beside it, as SCRATCH_TOP/ledger-old--XXXXXX, a path of the
# same length, so that messages and limits on path lengths come out alike;
# the old program runs in the copy, with every argument and environment
# value that names the scratch folder pointed at the copy, then the new one
# runs for real, and the test sees only what the new one does. The two are
# compared: exit status, standard output and error (the copy's path read as
# the scratch folder's), and the two trees (names, types, modes, owners,
# link counts, sizes, link targets, and the bytes of every file that either
# program changed). Each invocation adds one line to
# CASES_FOLDER/invocations; one that differs keeps its folder of outputs,
# with what differed in its file "differences".
set -u

old=$1 new=$2 cases=$3 top=$4 argv0=$5
shift 5

# The test's standard output and error stay on 3 and 4 for the new program;
# this script's own messages go to a log.
exec 3>&1 4>&2 2>> "$cases/compare.log"
case_dir=$(mktemp -d "$cases/run.XXXXXX")
cwd=$(pwd -P)
printf '%q ' "$argv0" "$@" > "$case_dir/command"
printf '\n(in %s)\n' "$cwd" >> "$case_dir/command"

# Runs the new program for real; nothing is compared.
run_new_alone() {  # REASON ARGS...
  printf 'not compared (%s)\t%s\n' "$1" "$(head -n 1 "$case_dir/command")" >> "$cases/invocations"
  shift
  rm -rf "$case_dir"
  exec -a "$argv0" "$new" "$@" >&3 2>&4 3>&- 4>&-
}

root=
case $cwd/ in
  "$top"/ledger-test-*/*) rel=${cwd#"$top"/} && root=$top/${rel%%/*} ;;
esac
[ -n "$root" ] || run_new_alone "works outside a scratch folder" "$@"
copy=$top/ledger-old--${root#"$top"/ledger-test-}
rm -rf "$copy"
cp -a "$root" "$copy" || run_new_alone "the scratch folder cannot be copied" "$@"
# Links that name a place in the scratch folder name the same place in the copy.
while IFS= read -r -d '' link; do
  target=$(readlink "$link")
  if [[ $target == *"$root"* ]]; then
    owner=$(stat -c %u:%g "$link")
    ln -sfn "${target//"$root"/"$copy"}" "$link" && chown -h "$owner" "$link"
  fi
done < <(find "$copy" -type l -print0)

# Standard input: a device (/dev/null) is opened again for the old program,
# anything else is saved first and given to both.
if [ -c /dev/stdin ]; then
  old_in=$(readlink -f /dev/stdin)
  [ -t 0 ] && old_in=/dev/null
else
  cat > "$case_dir/stdin"
  exec 0< "$case_dir/stdin"
  old_in=$case_dir/stdin
fi

# Standard output and error, each as "file" (the new program writes the
# test's file, read back afterwards from where it was), "device" (/dev/null,
# /dev/full: the old program writes the same device, there is nothing to
# read back) or "unread" (a pipe or a terminal: not compared).
kind() {  # FD
  if [ -f "/proc/$$/fd/$1" ]; then echo file
  elif [ -c "/proc/$$/fd/$1" ] && ! [ -t "$1" ]; then echo device
  else echo unread; fi
}
out_kind=$(kind 3) err_kind=$(kind 4)
old_target() {  # KIND FD NAME
  if [ "$1" = device ]; then readlink "/proc/$$/fd/$2"; else echo "$case_dir/old.$3"; fi
}
size_of() { if [ "$1" = file ]; then stat -L -c %s "/proc/$$/fd/$2"; else echo 0; fi; }

# The old program, in the copy. A drive F: that the test bound to the
# scratch folder's f (run_with_drive_f) is the copy's f for it.
old_args=("${@//"$root"/"$copy"}")
old_env=()
while IFS= read -r -d '' setting; do
  [[ $setting == *"$root"* ]] && old_env+=("${setting//"$root"/"$copy"}")
done < <(env -0)
drive_f=()
if [ -d "$root/f" ] && [ "$(stat -c %d:%i /mnt/f 2> /dev/null)" = "$(stat -c %d:%i "$root/f")" ]; then
  drive_f=(unshare -m bash -c 'mount --bind "$0" /mnt/f && exec -a "$1" "${@:2}"' "$copy/f" "$argv0")
fi
sleep 0.02  # so that what the copying changed is older than the mark
touch "$case_dir/old.mark"
sleep 0.02  # and what the old program changes is newer
(
  cd "${copy}${cwd#"$root"}" || exit 126
  for setting in "${old_env[@]}"; do export "$setting"; done
  [ ${#drive_f[@]} -eq 0 ] || exec "${drive_f[@]}" "$old" "${old_args[@]}"
  exec -a "$argv0" "$old" "${old_args[@]}"
) < "$old_in" > "$(old_target "$out_kind" 3 out)" 2> "$(old_target "$err_kind" 4 err)" 3>&- 4>&-
old_status=$?

# The new program, for real.
touch "$case_dir/new.mark"
sleep 0.02
out_start=$(size_of "$out_kind" 3) err_start=$(size_of "$err_kind" 4)
(exec -a "$argv0" "$new" "$@") >&3 2>&4 3>&- 4>&-
new_status=$?
for stream in out err; do
  fd=3 start=$out_start stream_kind=$out_kind
  [ $stream = err ] && fd=4 start=$err_start stream_kind=$err_kind
  if [ "$stream_kind" = file ]; then
    tail -c +$((start + 1)) "/proc/$$/fd/$fd" > "$case_dir/new.$stream"
  else
    : > "$case_dir/new.$stream"
    : > "$case_dir/old.$stream"
  fi
done

# The copy's path read as the scratch folder's.
pattern=$(printf '%s' "$copy" | sed 's/[][\.*^$|]/\\&/g')
normalised() { LC_ALL=C sed "s|$pattern|$root|g" "$1"; }

# Every entry of a tree but the bytes of its files, in name order.
manifest() {  # TREE
  (cd "$1" && LC_ALL=C find . \( -type l -printf '%P\tlink\t%U:%G\t%l\n' \) \
    -o \( -type f -printf '%P\tfile\t%m\t%U:%G\t%n links\t%s bytes\n' \) \
    -o -printf '%P\t%y\t%m\t%U:%G\n') | LC_ALL=C sort
}
# The regular files that changed after the mark: every other file holds the
# bytes the copy began with on both sides.
changed() {  # TREE MARK
  (cd "$1" && find . -type f -cnewer "$2" -printf '%P\0')
}

differences=$case_dir/differences
{
  [ "$old_status" = "$new_status" ] || echo "exit status: old $old_status, new $new_status"
  for stream in out err; do
    normalised "$case_dir/old.$stream" > "$case_dir/old.$stream.normalised"
    if ! cmp -s "$case_dir/old.$stream.normalised" "$case_dir/new.$stream"; then
      if [ $stream = out ]; then echo "standard output (old, then new):"; else echo "standard error (old, then new):"; fi
      diff -a -u "$case_dir/old.$stream.normalised" "$case_dir/new.$stream" | tail -n +3 | head -n 40
    fi
  done
  manifest "$copy" > "$case_dir/old.tree"
  manifest "$root" > "$case_dir/new.tree"
  LC_ALL=C sed -i "s|$pattern|$root|g" "$case_dir/old.tree"
  if ! cmp -s "$case_dir/old.tree" "$case_dir/new.tree"; then
    echo "trees (old, then new):"
    diff -u "$case_dir/old.tree" "$case_dir/new.tree" | tail -n +3 | head -n 40
  fi
  { changed "$copy" "$case_dir/old.mark"; changed "$root" "$case_dir/new.mark"; } | LC_ALL=C sort -zu |
    while IFS= read -r -d '' file; do
      [ -f "$copy/$file" ] && [ ! -L "$copy/$file" ] && [ -f "$root/$file" ] && [ ! -L "$root/$file" ] || continue
      cmp -s "$copy/$file" "$root/$file" || cmp -s <(normalised "$copy/$file") "$root/$file" ||
        echo "bytes of $file differ"
    done
} > "$differences"

chmod -R u+rwX "$copy" 2> /dev/null  # folders the test made unwritable
rm -rf "$copy"
unread=
[ "$out_kind" = unread ] && unread=" (standard output unread)"
[ "$err_kind" = unread ] && unread="$unread (standard error unread)"
if [ -s "$differences" ]; then
  printf 'different%s\t%s\n' "$unread" "$(head -n 1 "$case_dir/command")" >> "$cases/invocations"
else
  printf 'same%s\t%s\n' "$unread" "$(head -n 1 "$case_dir/command")" >> "$cases/invocations"
  rm -rf "$case_dir"
fi
# The status the test reads; a program ended by a signal gives 128 + the
# signal, as the tests count it.
exit "$new_status"
