#!/bin/sh
# Trackarc with - as its archive: piped in, each reading command gives what
# it gives for the file itself; create - writes the bytes create FILE
# writes, and refuses a terminal; a file named - is ./-; the commands that
# rewrite an archive in place refuse -. The members hold CR LF, a lone LF,
# Ctrl-Z and more than one read's worth of bytes, which a text-mode stream
# or a short read would change.
# Usage: trackarc_stdin_test.sh TRACKARC [WORD...]  (e.g. wine trackarc.exe)
set -u
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
failures=0

TRACKARC="$*"
program=$1
shift
words="$*"
T() { "$program" $words "$@"; }

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# same WHAT EXPECTED GOT: the two files hold the same bytes.
same() {
  cmp -s "$2" "$3" || {
    fail "$1"
    diff "$2" "$3" >&2
  }
}

mkdir work other
printf 'line\r\nlone\nend\032tail' >work/OVAL.TRK
awk 'BEGIN { for (k = 0; k < 9000; ++k) printf "%07d\r\n", k }' >work/BIG.BIN
printf 'sky' >work/SKY.PCX
printf 'other sky' >other/SKY.PCX
printf 'only here' >other/NOTE.TXT
T create a.dat work || { fail "create a.dat work"; exit 1; }
T create c.dat other || { fail "create c.dat other"; exit 1; }

# Each reading command, piped, against the same command on the file: the
# archive's name where it shows is "standard input".
for command in "list" "list -v" "check" "info" "diff @ c.dat" "extract -O @"; do
  case $command in
    *@*) on_file=$(echo "$command" | sed 's/@/a.dat/'); on_pipe=$(echo "$command" | sed 's/@/-/') ;;
    *) on_file="$command a.dat"; on_pipe="$command -" ;;
  esac
  T $on_file >expected.out 2>expected.err
  expected_status=$?
  cat a.dat | T $on_pipe >got.out 2>got.err
  got_status=$?
  [ "$got_status" = "$expected_status" ] || fail "$on_pipe: status $got_status, not $expected_status"
  # info names the track after the file; standard input names none.
  sed -e 's/a\.dat/standard input/g' -e '/^table:/d' expected.out >expected.shown
  sed -e '/^table:/d' got.out >got.shown
  same "$on_pipe: standard output" expected.shown got.shown
  same "$on_pipe: standard error" expected.err got.err
done

# extract -C from the pipe writes the files the archive's file gives.
mkdir from_file from_pipe
T extract a.dat -C from_file >/dev/null || fail "extract a.dat -C from_file"
cat a.dat | T extract - -C from_pipe >/dev/null || fail "extract - -C from_pipe"
for file in big.bin oval.trk sky.pcx; do same "extract - -C: $file" "from_file/$file" "from_pipe/$file"; done

# create - into a file: byte for byte create FILE's archive, and no file -.
T create - work >b.dat || fail "create - work: status $?"
same "create - work" a.dat b.dat
[ ! -e ./- ] || fail "create - work made a file named -"
# With -v the members are named on standard error, the archive kept whole.
T create -v - work >v.dat 2>v.err || fail "create -v - work: status $?"
same "create -v - work" a.dat v.dat
grep -q 'added: OVAL.TRK' v.err || fail "create -v - work named no member on standard error"

# Standard output into a file of the folder packed: that file is left out.
# Not under Wine, which gives a Windows program the shell's file as
# another file than the one its folder lists.
if [ "$program" != wine ]; then
  T create - work >work/NEW.DAT || fail "create - work >work/NEW.DAT: status $?"
  same "create - work >work/NEW.DAT" a.dat work/NEW.DAT
  rm work/NEW.DAT
fi

# A file named - is reached as ./-.
T create ./- work || fail "create ./- work: status $?"
same "create ./- work" a.dat ./-
T list a.dat >expected.out
T list ./- >got.out || fail "list ./-: status $?"
same "list ./-" expected.out got.out
rm ./-

# Refused, status 2, nothing written, standard input named: - more than
# once, and - to be rewritten in place.
for command in "diff - -" "list - a.dat -" "add - work" "remove - OVAL.TRK" "rename - OVAL.TRK MESA.TRK"; do
  cat a.dat | T $command >got.out 2>got.err
  status=$?
  [ "$status" = 2 ] || fail "$command: status $status, not 2"
  grep -q 'standard input' got.err || fail "$command: standard input not named on standard error"
  [ ! -s got.out ] || fail "$command: printed on standard output"
  [ ! -e ./- ] || fail "$command made a file named -"
  rm -f ./-
done

# Standard input that holds no archive is told as a file would be.
: >empty.dat
T list empty.dat >/dev/null 2>expected.err
expected_status=$?
: | T list - >/dev/null 2>got.err
[ $? = "$expected_status" ] || fail "list - of nothing: status not $expected_status"
sed 's/empty\.dat/standard input/' expected.err >expected.shown
same "list - of nothing" expected.shown got.err

# create - to a terminal: refused with status 2, where script(1) gives one.
if command -v script >/dev/null 2>&1 && script -qec true /dev/null >/dev/null 2>&1; then
  script -qec "$TRACKARC create - work" /dev/null >tty.out 2>&1
  status=$?
  [ "$status" = 2 ] || fail "create - to a terminal: status $status, not 2"
  grep -q 'terminal' tty.out || fail "create - to a terminal: no word of the terminal"
fi

[ "$failures" = 0 ]
