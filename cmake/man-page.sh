#!/bin/sh
# Writes the quillora command's man page, gzipped: help2man over its --help and --version, the
# hand-written sections of quillora.h2m, and a section COMMANDS with every subcommand's own
# --help, so that each one's options are on the page.
# Usage: cmake/man-page.sh HELP2MAN PROGRAM INCLUDE OUT.1.gz
set -eu
help2man=$1 program=$2 include=$3 out=$4
sections=$(mktemp)
trap 'rm -f "$sections"' EXIT
{
  cat "$include"
  echo '[COMMANDS]'
  # The subcommands are the first words of the list under "commands:" in --help.
  "$program" --help | sed -n '/^commands:$/,/^$/p' | awk 'NR > 1 && NF { print $1 }' |
    while read -r name; do
      echo ".SS $name"
      echo '.nf'
      "$program" "$name" --help | sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^[.']/\\\\\\&&/"
      echo '.fi'
    done
} >"$sections"
"$help2man" --locale=C.UTF-8 --no-info --include "$sections" \
  --output "${out%.gz}" "$program"
gzip -9nf "${out%.gz}"
