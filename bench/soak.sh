#!/usr/bin/env bash
# Soak: scans a generated multi-gigabyte input (never committed) under a small address-space
# limit and shows that memory stays flat: the peak resident size of the big run must not
# exceed that of a 16 MiB run by more than a little. Run it by hand; it is not part of the
# test suite. Needs about 2.5 times GIGABYTES free in the scratch folder: the context lines of
# the most frequent character take about 1.5 times the input.
#   bash bench/soak.sh [GIGABYTES (default 3)] [SCRATCH_PARENT (default /tmp)]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
gigabytes=${1:-3}
parent=${2:-/tmp}
limit_kib=$((48 * 1024))  # ulimit -v for the scanning runs
slack_kib=1024            # how much more the big run may hold at its peak

build="$root/build-soak"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNO1_TESTS=OFF -DVARNO1_BENCH=ON >/dev/null
cmake --build "$build" --target varno1 varno1_corpus

work=$(mktemp -d "$parent/v1soakXXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# One run: peak resident size (KiB) and the time it took, with the address space limited.
scan() {
  local input=$1 key=$2
  rm -f OUT.TXT
  (
    ulimit -v "$limit_kib"
    setsid -w /usr/bin/time -f '%M %e' -o time.txt "$build/varno1" "$input" OUT.TXT "$key" </dev/null >stdout.txt
  ) || { echo "soak: the run over $input failed under ulimit -v $limit_kib"; cat stdout.txt; exit 1; }
  read -r peak seconds <time.txt
  echo "$peak $seconds"
}

echo "== generating $gigabytes GiB and a 16 MiB sample"
key=$("$build/bench/varno1_corpus" $((gigabytes * 1024 * 1024 * 1024)) 2>&1 >BIG.TXT | awk '/frequent/ {print $2}')
"$build/bench/varno1_corpus" $((16 * 1024 * 1024)) >SMALL.TXT 2>/dev/null
ls -l BIG.TXT SMALL.TXT

echo "== scanning for $key under ulimit -v $limit_kib KiB"
read -r small_peak small_seconds < <(scan SMALL.TXT "$key")
small_output=$(stat -c %s OUT.TXT)
read -r big_peak big_seconds < <(scan BIG.TXT "$key")
big_output=$(stat -c %s OUT.TXT)
echo "16 MiB:  peak ${small_peak} KiB in ${small_seconds}s (output $small_output bytes)"
echo "$gigabytes GiB:   peak ${big_peak} KiB in ${big_seconds}s (output $big_output bytes)"

if [ "$big_output" -le "$small_output" ]; then
  echo "soak failed: the big run wrote no more than the small one"
  exit 1
fi
if [ "$big_peak" -gt $((small_peak + slack_kib)) ]; then
  echo "soak failed: memory grew with the input (${small_peak} KiB -> ${big_peak} KiB)"
  exit 1
fi
echo "soak passed: memory stayed flat"
