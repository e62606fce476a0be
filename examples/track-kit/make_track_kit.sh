#!/bin/sh
# Writes the track kit: TRACKS/OVAL, one complete small track that
# `trackarc doctor` passes, made of placeholder files. Its description and
# geometry agree on a one-mile oval; the palettes are 256-colour PCX
# pictures of 2 x 1 pixels (a grey ramp for the race, the same reversed for
# the track selection screen); every other file is a line of text standing
# for what the game would find there. The archive is packed by Trackarc.
# Usage: make_track_kit.sh TRACKARC FOLDER (FOLDER/TRACKS/OVAL is made)
set -eu
trackarc=$1
track="$2/TRACKS/OVAL"
members=$(mktemp -d)
trap 'rm -rf "$members"' EXIT
mkdir -p "$track"

# DOS text: every line ends with CR LF.
text() { printf '%s\r\n' "$2" >"$1"; }

text "$track/OVAL.TXT" "LENGT 1000"
printf 'BLAP 30000\r\nRELS 0\r\nTTYPE 3\r\n' >>"$track/OVAL.TXT"
text "$track/RECORDS.TXT" "FASTT 0"
printf 'RACEO 0\r\nRACET 0\r\n' >>"$track/RECORDS.TXT"
text "$track/DEFAULT.ST1" "placeholder: the car setup loaded with the track"
for line in MAXPANIC MAXRACE MINPANIC MINRACE PACE PASS1 PASS2 PIT RACE; do
  text "$track/$line.LP" "placeholder: an AI line"
done

for member in OVAL.3DO SKY.3DO HORIZ.3DO; do text "$members/$member" "placeholder: a 3-D object"; done
text "$members/OVAL.CAM" "placeholder: the TV cameras"
text "$members/OVAL.SCR" "placeholder: the TV camera scripts"
text "$members/HORIZ.MIP" "placeholder: the horizon's mipmaps"
for picture in HIRES LORES HLOGO LOGO; do text "$members/$picture.STP" "placeholder: a track-selection picture"; done

# The geometry: a 68-byte header (no items, 2 sections, no extra bytes),
# the offset table (0, 52), and two 52-byte records of half a mile each
# (15566115 units of 1/31132230 mile at position 8).
zeros() { head -c "$1" /dev/zero; }
{
  zeros 16; printf '\002\000\000\000'; zeros 48
  printf '\000\000\000\000\064\000\000\000'
  for section in 1 2; do zeros 8; printf '\043\205\355\000'; zeros 40; done
} >"$members/OVAL.TRK"

# A 256-colour PCX: the 128-byte header (PCX 5, run-length coded, 8 bits
# per pixel, 2 x 1 pixels, one plane of 2 bytes a line), the two pixels as
# one run, the marker 12 and 256 colours. $2 lists the grey levels.
pcx() {
  {
    printf '\012\005\001\010'; zeros 4; printf '\001\000\000\000'; zeros 53
    printf '\001\002\000\001\000'; zeros 58
    printf '\302\000\014'
    for level in $2; do printf "\\$(printf '%03o' "$level")\\$(printf '%03o' "$level")\\$(printf '%03o' "$level")"; done
  } >"$1"
}
ramp=$(seq 0 255)
pcx "$members/SUNNY.PCX" "$ramp"
pcx "$members/MAP.PCX" "$(seq 255 -1 0)"

"$trackarc" create "$track/OVAL.DAT" "$members"
