#!/usr/bin/env bash
# valgrind memcheck over end-to-end runs of the built binary: a run that appends context lines
# (code given, output file ending in 0x1A filler), a run whose key is typed on redirected
# standard input, and a run that ends with an error report. Any memory error or definite leak
# fails. Skipped when valgrind is absent, and for the sanitizer and clang builds.
#   bash memcheck.sh BINARY SOURCE_DIR BUILD_DIR
set -euo pipefail
binary=$(realpath "$1")

if ! command -v valgrind >/dev/null; then
  echo "memcheck skipped: valgrind is not installed"
  exit 0
fi
if grep -q "__asan_init" "$binary"; then
  echo "memcheck skipped: $binary is built with AddressSanitizer"
  exit 0
fi
# This valgrind cannot read the debug information clang writes (DWARF 5); the g++ build runs it.
if grep -q "clang version" "$binary"; then
  echo "memcheck skipped: $binary is built by clang"
  exit 0
fi

dir=$(mktemp -d /tmp/v1mXXXXXX)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

# Lines with the key (B0 A1) at even bytes and once at an odd one, a marker line, a long line, NUL and a lone CR.
{
  for i in $(seq 1 200); do printf 'line %03d \xb0\xa1 text \xb0\xa1x\xb0\xa1\r\n' "$i"; done
  printf 'a TAG marker \xb0\xa1\r\n'
  head -c 5000 /dev/zero | tr '\0' 'y'; printf '\xb0\xa1\r\n'
  printf 'nul\0byte \xb0\xa1\rlone cr\r\n'
} >IN.TXT
printf 'old\r\n\x1a\x1a\x1a' >OUT.TXT

memcheck() {
  local expected_exit=$1
  shift
  local status=0
  setsid -w valgrind -q --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    --log-file="$dir/valgrind.log" "$binary" "$@" >"$dir/stdout" 2>&1 || status=$?
  if [ -s "$dir/valgrind.log" ] || [ "$status" -ne "$expected_exit" ]; then
    echo "memcheck failed: varno1 $* (exit $status, expected $expected_exit)"
    cat "$dir/valgrind.log"
    exit 1
  fi
}

memcheck 0 IN.TXT OUT.TXT B0A1 </dev/null
lines_after_code=$(grep -c $'\r$' OUT.TXT || true)
memcheck 0 IN.TXT OUT.TXT < <(printf 'TEXT\r')
memcheck 53 MISSING.TXT OUT.TXT B0A1 </dev/null

if [ "$lines_after_code" -lt 200 ]; then
  echo "memcheck failed: the appending run wrote $lines_after_code lines"
  exit 1
fi
echo "memcheck clean: 3 runs"
