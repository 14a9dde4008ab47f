#!/usr/bin/env bash
# varno1-kit view on a terminal (tmux): its lines go through the user's PAGER, run by the
# shell, with the placeholders and the key marked; without PAGER through less, which with
# LESS=FRX shows a short concordance and ends by itself. Off a terminal no pager runs.
# Usage: bash kit_pager.sh BINARY SOURCE_DIR BUILD_DIR
set -euo pipefail
kit=$3/varno1-kit
command -v tmux >/dev/null || { echo "SKIPPED: no tmux"; exit 77; }
work=$(mktemp -d /tmp/v1vXXXXXX)
# Each run on the terminal has a server of its own: a server that kill-server is still taking
# down refuses the next new-session ("server exited unexpectedly").
runs=0
socket=
# Servers leave their sockets behind.
end_servers() {
  for n in $(seq "$runs"); do
    tmux -L "v1kit$$-$n" kill-server 2>/dev/null || true
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/v1kit$$-$n"
  done
}
trap 'end_servers; rm -rf "$work"' EXIT
cd "$work"

# 子 with a character cut at the window's left edge (its trail byte, then a digit).
{ printf '\xC41'; for _ in $(seq 17); do printf '\xA1\xA1'; done; printf '\xD7\xD3ab\r\n'; } >v.out

# Runs the command line in a tmux window of 100 x 20 and waits for it to end.
on_terminal() {
  printf '%s\n' "$1" "touch $work/ended" >run.sh
  rm -f ended
  runs=$((runs + 1))
  socket=v1kit$$-$runs
  tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 20 "bash $work/run.sh; sleep 30"
  for _ in $(seq 100); do
    [ -e ended ] && return 0
    sleep 0.1
  done
  echo "FAIL: '$1' did not end on the terminal" >&2
  tmux -L "$socket" capture-pane -p >&2
  exit 1
}

on_terminal "PAGER='cat > $work/paged' $kit view $work/v.out"
tmux -L "$socket" kill-server
{ printf '\e[7m<\e[0m1'; for _ in $(seq 17); do printf '\xE3\x80\x80'; done; printf '\e[1m\xE5\xAD\x90\e[0mab\n'; } >expected
cmp paged expected || { echo "FAIL: the pager was not given the marked lines" >&2; od -c paged | head >&2; exit 1; }

if command -v less >/dev/null; then
  on_terminal "unset PAGER LESS; $kit view $work/v.out"
  screen=$(tmux -L "$socket" capture-pane -p)
  tmux -L "$socket" kill-server
  [[ $screen == *"<1"*"子ab"* ]] || { echo "FAIL: less did not show the line: $screen" >&2; exit 1; }
fi

PAGER="touch $work/paged-off-terminal" "$kit" view v.out >plain
[ ! -e paged-off-terminal ] || { echo "FAIL: a pager ran with standard output in a file" >&2; exit 1; }
grep -q $'\e' plain && { echo "FAIL: marks written off the terminal" >&2; exit 1; }
echo "view pages on a terminal only"
