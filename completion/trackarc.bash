# Bash completion for trackarc: its commands, each command's options,
# archives (*.dat) and folders where they are expected, and the members of
# the archive already on the line where a command takes member names.
# Plain compgen only, so it needs nothing beyond bash itself.

_trackarc_commands="list check extract create add remove rename info diff doctor install uninstall"

# The options of each command, as its --help gives them.
_trackarc_options() {
  case $1 in
    list) echo "-v --verbose --format= --help" ;;
    doctor) echo "--format= --help" ;;
    extract) echo "-C --directory -O --to-stdout --force -v --verbose --help" ;;
    create | add | remove | rename) echo "-v --verbose --help" ;;
    check | info) echo "--format= --help" ;;
    diff) echo "--brief -q --format= --help" ;;
    install) echo "-C --directory --list --update --as --force --max-size --help" ;;
    uninstall) echo "-C --directory --help" ;;
    *) echo "--help" ;;
  esac
}

# The formats --format takes.
_trackarc_formats() {
  case $1 in
    list | check | info | diff) echo "text tsv json" ;;
    doctor) echo "text json" ;;
  esac
}

# A word as the shell will hand it to the program: quotes and backslashes
# removed, a leading ~/ made the home folder. Done by hand, not by eval, so
# that nothing on the line is ever run.
_trackarc_dequote() {
  local word=$1 out="" quote="" c i
  if [[ $word == "~" || $word == "~/"* ]]; then
    out=$HOME
    word=${word:1}
  fi
  for ((i = 0; i < ${#word}; i++)); do
    c=${word:i:1}
    if [[ $quote == "'" ]]; then
      [[ $c == "'" ]] && quote="" || out+=$c
    elif [[ $c == "\\" ]]; then
      ((i++))
      # Inside double quotes a backslash stays but before $ ` " \.
      [[ $quote == '"' && ${word:i:1} != [\$\`\"\\] ]] && out+="\\"
      out+=${word:i:1}
    elif [[ $c == '"' ]]; then
      [[ $quote == '"' ]] && quote="" || quote='"'
    elif [[ $c == "'" && -z $quote ]]; then
      quote="'"
    else
      out+=$c
    fi
  done
  printf '%s' "$out"
}

# The member names of ARCHIVE from the program's tsv listing, its escapes
# undone, one a line.
_trackarc_members() {
  local program=$1 archive=$2 name
  "$program" list --format=tsv -- "$archive" 2>/dev/null | {
    read -r _  # the header
    while IFS=$'\t' read -r _ name _; do
      printf '%b\n' "$name"
    done
  }
}

# Offers the members of ARCHIVE that begin with PREFIX in any case, quoted
# for the shell; in lower case when the prefix is typed in lower case, as
# the names are matched in any case and extracted in lower case.
_trackarc_complete_members() {
  local program=$1 archive=$2 prefix=$3 name lower=""
  [[ $prefix == *[a-z]* && $prefix != *[A-Z]* ]] && lower=1
  while IFS= read -r name; do
    [[ ${name,,} == "${prefix,,}"* ]] || continue
    [[ -n $lower ]] && name=${name,,}
    COMPREPLY+=("$(printf '%q' "$name")")
  done < <(_trackarc_members "$program" "$archive")
}

# Files and folders that begin with PREFIX; with "dat", only folders and
# *.dat files in any case; with "folders", only folders. Each name is
# quoted by bash itself (compopt -o filenames), which also marks folders.
_trackarc_complete_files() {
  local kind=$1 prefix=$2 name
  compopt -o filenames 2>/dev/null
  if [[ $kind == folders ]]; then
    mapfile -t COMPREPLY < <(compgen -d -- "$prefix")
    return
  fi
  while IFS= read -r name; do
    if [[ $kind != dat || -d $name || ${name,,} == *.dat ]]; then
      COMPREPLY+=("$name")
    fi
  done < <(compgen -f -- "$prefix")
}

# The track folders of TRACKS in the game folder that -C or --directory
# names among WORDS (the current folder without one) that begin with
# PREFIX in any case.
_trackarc_complete_tracks() {
  local prefix=$1 game=. name i
  shift
  local words=("$@")
  for ((i = 0; i < ${#words[@]}; i++)); do
    case ${words[i]} in
      -C) game=$(_trackarc_dequote "${words[i + 1]}") ;;
      # Its value after an = that bash split off, or as the next word.
      --directory)
        [[ ${words[i + 1]} == "=" ]] && ((i++))
        game=$(_trackarc_dequote "${words[i + 1]}")
        ;;
      --directory=*) game=$(_trackarc_dequote "${words[i]#--directory=}") ;;
    esac
  done
  for name in "$game"/[Tt][Rr][Aa][Cc][Kk][Ss]/*/; do
    [[ -d $name ]] || continue
    name=${name%/}
    name=${name##*/}
    [[ ${name,,} == "${prefix,,}"* ]] && COMPREPLY+=("$(printf '%q' "$name")")
  done
}

_trackarc() {
  COMPREPLY=()
  local cword=$COMP_CWORD cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]}
  local program
  program=$(_trackarc_dequote "$1")

  if ((cword == 1)); then
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W "--help --version" -- "$cur")
    else
      mapfile -t COMPREPLY < <(compgen -W "$_trackarc_commands" -- "$cur")
    fi
    return
  fi
  local command=${COMP_WORDS[1]}

  # --format's value, given as --format=VALUE (which bash splits at the =
  # when = is a word break) or as the next word.
  local formats
  formats=$(_trackarc_formats "$command")
  if [[ -n $formats ]]; then
    if [[ $cur == --format=* ]]; then
      mapfile -t COMPREPLY < <(compgen -P "--format=" -W "$formats" -- "${cur#--format=}")
      return
    elif [[ $prev == --format || ($prev == "=" && ${COMP_WORDS[cword - 2]} == --format) ]]; then
      # A lone = is where the value begins, not part of it.
      local value=${cur#=}
      mapfile -t COMPREPLY < <(compgen -W "$formats" -- "$value")
      return
    fi
  fi
  # The folder of -C or --directory, the latter also after an = that bash
  # split off.
  if [[ ($command == extract || $command == install || $command == uninstall) && ($prev == -C || $prev == --directory ||
        ($prev == "=" && ${COMP_WORDS[cword - 2]} == --directory)) ]]; then
    _trackarc_complete_files folders "$(_trackarc_dequote "$cur")"
    return
  fi

  # The words before this one that are not options: ARCHIVE first. A lone
  # -- ends the options.
  local positionals=() options_end="" word i
  for ((i = 2; i < cword; i++)); do
    word=${COMP_WORDS[i]}
    if [[ -z $options_end ]]; then
      case $word in
        --) options_end=1; continue ;;
        -C) ((i++)); continue ;;
        --directory | --as | --max-size) [[ ${COMP_WORDS[i + 1]} == "=" ]] && ((i++)); ((i++)); continue ;;
        # Its value next, after an = of its own where bash split there.
        --format) [[ ${COMP_WORDS[i + 1]} == "=" ]] && ((i++)); ((i++)); continue ;;
        -?*) continue ;;
      esac
    fi
    positionals+=("$(_trackarc_dequote "$word")")
  done

  if [[ -z $options_end && $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$(_trackarc_options "$command")" -- "$cur")
    [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
    return
  fi

  local prefix
  prefix=$(_trackarc_dequote "$cur")
  local count=${#positionals[@]}
  case $command in
    list | check | info) _trackarc_complete_files dat "$prefix" ;;
    diff) ((count < 2)) && _trackarc_complete_files dat "$prefix" ;;
    doctor) _trackarc_complete_files folders "$prefix" ;;
    # A download: an archive of any format, or a folder.
    install) _trackarc_complete_files any "$prefix" ;;
    # The tracks of the game folder named by -C, else the current one.
    uninstall) _trackarc_complete_tracks "$prefix" "${COMP_WORDS[@]:2:cword-2}" ;;
    create | add)
      if ((count == 0)); then
        _trackarc_complete_files dat "$prefix"
      else
        _trackarc_complete_files any "$prefix"
      fi
      ;;
    extract | remove | rename)
      if ((count == 0)); then
        _trackarc_complete_files dat "$prefix"
      elif [[ $command != rename ]] || ((count == 1)); then
        _trackarc_complete_members "$program" "${positionals[0]}" "$prefix"
      fi
      ;;
  esac
}

complete -F _trackarc trackarc
