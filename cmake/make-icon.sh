#!/usr/bin/env bash
# Packs PNG pictures into one Windows icon file, each picture stored whole as PNG (which
# Windows reads since Vista), so the program's icon is the one the desktop package paints.
# Usage: make-icon.sh OUTPUT.ico PICTURE.png...
set -euo pipefail
output=$1
shift

le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
# A PNG's width and height: big-endian words at bytes 16 and 20 of its header chunk.
png_word() { od -A n -t u1 -j "$2" -N 4 "$1" | awk '{ print (($1 * 256 + $2) * 256 + $3) * 256 + $4 }'; }

header_size=6
entry_size=16
offset=$((header_size + entry_size * $#))
{
  le16 0; le16 1; le16 $#   # reserved, type icon, count
  for picture in "$@"; do
    width=$(png_word "$picture" 16)
    height=$(png_word "$picture" 20)
    size=$(stat -c %s "$picture")
    # The directory's one-byte sizes write 256 as 0.
    printf "\\x$(printf %02x $((width & 255)))\\x$(printf %02x $((height & 255)))"
    printf '\x00\x00'          # no palette, reserved
    le16 1; le16 32            # planes, bits per pixel
    le32 "$size"; le32 "$offset"
    offset=$((offset + size))
  done
  cat "$@"
} >"$output"
