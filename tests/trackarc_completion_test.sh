#!/bin/bash
# Drives Trackarc's bash completion as bash's own completion machinery does:
# the script sourced, COMP_WORDS, COMP_CWORD, COMP_LINE and COMP_POINT set
# for a command line whose last word is being completed, the function
# called with the program's name, and COMPREPLY compared, sorted, with what
# is expected. The archive is made by the program in a scratch folder.
# Usage: trackarc_completion_test.sh COMPLETION_SCRIPT TRACKARC
set -u
script=$1 trackarc=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1

# Two archives, one in a folder whose name needs quoting and holding a
# member whose name does too, two other files and a folder with a
# subfolder.
mkdir -p "my tracks" kit/parts work
printf 'track' >kit/OVAL.TRK
printf 'wall' >kit/WALL.TXT
printf 'sky' >kit/SKY.PCX
printf 'note' >"kit/MY NOTE.TXT"
"$trackarc" create "my tracks/OVAL.DAT" kit || exit 1
"$trackarc" create small.dat kit/WALL.TXT || exit 1
printf 'notes' >notes.txt

source "$script" || exit 1
failures=0

# check WHAT EXPECTED WORD...: completes the last WORD of "trackarc WORD...";
# EXPECTED is the replies in sorted order, joined by commas.
check() {
  local what=$1 expected=$2
  shift 2
  COMP_WORDS=("$trackarc" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _trackarc "$trackarc" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd, -)
  if [ "$got" != "$expected" ]; then
    echo "FAIL $what: 'trackarc $*' gave '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
}

# The commands, and the options before one.
check "all commands" "add,check,create,diff,doctor,extract,info,install,list,remove,rename,uninstall" ""
check "commands by prefix" "remove,rename" re
check "options before a command" "--help,--version" --

# Each command's options.
check "extract's long options" "--directory,--force,--help,--to-stdout,--verbose" extract --
check "extract's options after its archive" "--directory,--force,--help,--to-stdout,--verbose,-C,-O,-v" extract small.dat -
check "list's options" "--format=,--help,--verbose,-v" list -
check "diff's options" "--brief" diff --b
check "an option of a command it does not know" "--help" bogus --
check "check's options" "--format=,--help" check --
check "no option after --" "" remove -- small.dat --
check "list's formats after --format=" "--format=json,--format=text,--format=tsv" list --format=
check "list's formats after --format= split by bash" "json,text,tsv" list --format =
check "list's format after --format= split by bash, by prefix" "json" list --format = j
check "doctor's formats as the next word" "json,text" doctor --format ""
check "diff's and info's formats" "json,text,tsv" diff --format ""
check "info's formats after --format=" "--format=json,--format=text,--format=tsv" info --format=

# Files: archives where an archive is expected, anything otherwise, and
# folders after -C and for doctor.
check "archives and folders for list" "kit,my tracks,small.dat,work" list ""
check "archives after --format's value" "kit,my tracks,small.dat,work" list --format = tsv ""
check "archive of diff, second" "kit,my tracks,small.dat,work" diff small.dat ""
check "nothing after diff's two archives" "" diff small.dat small.dat ""
check "any file to add" "kit,my tracks,notes.txt,small.dat,work" add small.dat ""
check "any file in a folder to add" "kit/MY NOTE.TXT,kit/OVAL.TRK,kit/SKY.PCX,kit/WALL.TXT,kit/parts" add small.dat kit/
check "folders after -C" "kit,my tracks,work" extract small.dat -C ""
check "folders inside a folder after -C" "kit/parts" extract small.dat -C kit/
check "folders after --directory" "kit,my tracks,work" extract small.dat --directory ""
check "folders after --directory= split by bash" "kit,my tracks,work" extract small.dat --directory = ""
check "members after --directory and its folder" "OVAL.TRK" extract --directory = work "'my tracks/OVAL.DAT'" O
check "folders for doctor" "kit,my tracks,work" doctor ""
check "a quoted folder's archives" "my tracks/OVAL.DAT" list "'my tracks'/"

# Member names of the archive on the line, its name quoted or escaped.
check "members to extract, quoted where the shell needs it" "MY\\ NOTE.TXT,OVAL.TRK,SKY.PCX,WALL.TXT" extract "my\\ tracks/OVAL.DAT" ""
check "members by prefix, after -C and its folder" "OVAL.TRK" extract -C work "'my tracks/OVAL.DAT'" O
check "members in lower case for a lower-case prefix" "sky.pcx" extract '"my tracks/OVAL.DAT"' s
check "members to remove after a member" "WALL.TXT" remove "my\\ tracks/OVAL.DAT" OVAL.TRK W
check "members to remove, after -v and --" "MY\\ NOTE.TXT,OVAL.TRK,SKY.PCX,WALL.TXT" remove -v -- "my\\ tracks/OVAL.DAT" ""
check "the member to rename" "wall.txt" rename small.dat w
check "a member whose name needs quoting, by a prefix in lower case" "my\\ note.txt" rename "my\\ tracks/OVAL.DAT" m
check "nothing for rename's new name" "" rename small.dat WALL.TXT ""
HOME=$scratch check "members of an archive under ~/" "WALL.TXT" remove "~/small.dat" ""
check "no members of an archive that is not there" "" extract missing.dat ""

# install takes any download, a game folder after -C; uninstall the
# tracks of the game folder.
mkdir -p game/TRACKS/OVAL game/TRACKS/Mesa
check "install's options" "--as,--directory,--force,--help,--list,--max-size,--update" install --
check "any download to install" "game,kit,my tracks,notes.txt,small.dat,work" install ""
check "folders after install -C" "kit/parts" install -C kit/
check "a download after --as and its name" "notes.txt" install --as RING n
check "the tracks to uninstall" "Mesa,OVAL" uninstall -C game ""
check "the tracks to uninstall by a prefix in any case" "Mesa" uninstall --directory = game m

[ "$failures" = 0 ]
