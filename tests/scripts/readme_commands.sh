#!/usr/bin/env bash
# Every command the README shows runs as shown. A ```console block right after a line
# `<!-- run -->` is a transcript: each line `$ COMMAND` is run with bash in one temporary
# directory (holding a copy of samples/, and `varno1` and `varno1-kit` on the PATH as built), without a
# terminal, and what it prints (stdout and stderr, CR bytes removed, as a terminal shows them)
# must equal the lines below it up to the next `$ ` line; trailing blanks do not count. A command
# that exits non-zero must print its own status ($?). The blocks share the directory in README
# order. Console blocks that are not marked are refused, and every `bash scripts/NAME` that the
# README shows must exist (those rebuild everything, so they are not run here).
# Usage: bash readme_commands.sh BINARY SOURCE_DIR BUILD_DIR
set -euo pipefail
binary=$1 source_dir=$2
readme=$source_dir/README.md
work=$(mktemp -d /tmp/v1rXXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/bin" "$work/run"
ln -s "$binary" "$work/bin/varno1"
ln -s "$3/varno1-kit" "$work/bin/varno1-kit"
cp -R "$source_dir/samples" "$work/run/samples"

commands=0 failures=0
command= expected=

# Runs the pending command and compares its output with the lines collected for it.
finish_command() {
  [ -n "$command" ] || return 0
  local status=0
  (cd "$work/run" && PATH="$work/bin:$PATH" setsid -w bash -c "$command" </dev/null \
    >"$work/actual.raw" 2>&1) || status=$?
  tr -d '\r' <"$work/actual.raw" | sed 's/[[:blank:]]*$//' >"$work/actual"
  printf '%s' "$expected" | sed 's/[[:blank:]]*$//' >"$work/expected"
  commands=$((commands + 1))
  if ! cmp -s "$work/actual" "$work/expected"; then
    echo "--- README line $command_line: \$ $command" >&2
    diff "$work/expected" "$work/actual" >&2 || true
    failures=$((failures + 1))
  elif [ "$status" -ne 0 ] && [[ $command != *'$?'* ]]; then
    echo "--- README line $command_line: \$ $command exited $status" >&2
    failures=$((failures + 1))
  fi
  command= expected=
}

line_number=0 marked=no in_block=no block_kind=
while IFS= read -r line || [ -n "$line" ]; do
  line_number=$((line_number + 1))
  if [ "$in_block" = no ]; then
    case $line in
      '<!-- run -->') marked=yes; continue ;;
      '```console')
        [ "$marked" = yes ] || fail "README line $line_number: console block not marked <!-- run -->"
        in_block=yes block_kind=console ;;
      '```'*) in_block=yes block_kind=other ;;
    esac
    marked=no
    continue
  fi
  if [ "$line" = '```' ]; then
    [ "$block_kind" = console ] && finish_command
    in_block=no
    continue
  fi
  if [ "$block_kind" = other ]; then
    if [[ $line =~ ^bash\ (scripts/[A-Za-z0-9_.-]+) ]]; then
      [ -f "$source_dir/${BASH_REMATCH[1]}" ] ||
        fail "README line $line_number: ${BASH_REMATCH[1]} does not exist"
    fi
    continue
  fi
  if [[ $line == '$ '* ]]; then
    finish_command
    command=${line#\$ } command_line=$line_number
  else
    [ -n "$command" ] || fail "README line $line_number: output before any command"
    expected+=$line$'\n'
  fi
done <"$readme"
[ "$in_block" = no ] || fail "README ends inside a code block"
[ "$commands" -gt 0 ] || fail "the README shows no command to run"
[ "$failures" -eq 0 ] || fail "$failures of $commands README commands differ from what they show"
echo "all $commands README commands ran as shown"
