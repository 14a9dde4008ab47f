#!/usr/bin/env bash
# Under a limit on the address space from 2 to 8 MiB in 128 KiB steps: wherever the tool on
# one processor completes, the run on every processor completes too, with the same output and
# the same report, whether its threads cannot start (their stacks do not fit) or start and then
# meet a refused allocation (small stacks). Skipped for the sanitizer builds, whose own memory
# does not fit in such a limit.
#   bash memory_limit.sh BINARY SOURCE_DIR BUILD_DIR
set -euo pipefail
binary=$(realpath "$1")

if grep -q "__asan_init\|__tsan_init" "$binary"; then
  echo "memory limit skipped: $binary is built with a sanitizer"
  exit 77
fi
if ! command -v taskset >/dev/null; then
  echo "memory limit skipped: taskset is not installed"
  exit 77
fi

dir=$(mktemp -d /tmp/v1lXXXXXX)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

# About 1 MiB: eight blocks of lines with the key (B0 A1), marker lines among them.
for i in $(seq 1 4000); do
  if [ $((i % 40)) -eq 0 ]; then printf 'a T%03d marker\r\n' $((i % 1000)); fi
  printf 'line %04d text \xb0\xa1 more text, and some more to fill the line out \xb0\xa1\r\n' "$i"
  printf 'line %04d without the key, long enough to pass for a line of prose here\r\n' "$i"
done >IN.TXT

# run NAME LIMIT_KIB [STACK_KIB] [taskset CPUS]: the run's exit code, its output in NAME.OUT
# and its report in NAME.LOG.
run() {
  local name=$1 limit=$2 stack=$3
  shift 3
  rm -f OUT.TXT "$name.OUT"
  local status=0
  (ulimit -s "$stack" && ulimit -v "$limit" && exec "$@" "$binary" IN.TXT OUT.TXT B0A1) \
    >"$name.LOG" 2>&1 </dev/null || status=$?
  [ ! -e OUT.TXT ] || mv OUT.TXT "$name.OUT"
  return "$status"
}

checked=0
for limit in $(seq 2048 128 8192); do
  one=0
  run ONE "$limit" 8192 taskset -c 0 || one=$?
  [ "$one" -eq 0 ] && [ -s ONE.OUT ] || continue
  for stack in 8192 256; do
    all=0
    run ALL "$limit" "$stack" env || all=$?
    if [ "$all" -ne 0 ] || ! cmp -s ONE.OUT ALL.OUT || ! cmp -s ONE.LOG ALL.LOG; then
      echo "memory limit failed at $limit KiB (stacks of $stack KiB): exit $all"
      sed 's/\r/\n/g' ALL.LOG | tail -5
      exit 1
    fi
    checked=$((checked + 1))
  done
done
if [ "$checked" -eq 0 ]; then
  echo "memory limit skipped: one processor never completed under these limits"
  exit 77
fi
echo "memory limit: $checked runs as on one processor"
