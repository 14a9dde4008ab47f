#!/usr/bin/env bash
# The manual page renders without a single warning, fits an 80-column terminal, and names every
# error message the tool can report together with its number.
# Usage: bash manpage.sh BINARY SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$2
page=$source_dir/doc/varno1.1
work=$(mktemp -d /tmp/v1mXXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# A locale the machine lacks would make man warn about the locale rather than the page.
export LC_ALL=C.UTF-8

groff -man -ww -z "$page" 2>"$work/groff.err"
[ ! -s "$work/groff.err" ] || { cat "$work/groff.err" >&2; fail "groff warns"; }

MANWIDTH=80 MAN_KEEP_FORMATTING= man --warnings -l "$page" </dev/null >"$work/page.txt" 2>"$work/man.err"
[ ! -s "$work/man.err" ] || { cat "$work/man.err" >&2; fail "man warns"; }
sed 's/.\x08//g' "$work/page.txt" >"$work/plain.txt"
grep -q '^NAME' "$work/plain.txt" || fail "the page did not render"
if awk 'length > 80 { print; bad = 1 } END { exit !bad }' "$work/plain.txt" >&2; then
  fail "lines wider than 80 columns"
fi

# Numbered errors with no way to arise on this system are left out of the page on purpose.
unreachable=' 6 11 25 27 52 255 '
grep -o 'Entry{E([0-9]*), "[^"]*"}' "$source_dir/src/runtime/messages.cc" |
  sed 's/Entry{E(\([0-9]*\)), "\(.*\)"}/\1\t\2/' >"$work/errors"
[ -s "$work/errors" ] || fail "no error messages found in the message catalogue"
tr -s ' \n' ' ' <"$work/plain.txt" >"$work/flat.txt"
while IFS=$'\t' read -r number message; do
  case $unreachable in *" $number "*) continue ;; esac
  grep -qF " $number $message " "$work/flat.txt" || fail "error $number \"$message\" is not documented"
done <"$work/errors"
echo "manual page renders cleanly"
