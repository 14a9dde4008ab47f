#!/usr/bin/env bash
# scripts/wine-tests on a test directory of stand-ins: a test whose program Wine did not start
# (a line of Wine's server, the support's line, no output at all) is run once more and the log
# says why; a test whose program ran and failed is not run again and fails the run, as does a
# test that Wine failed to start twice.
# Usage: bash wine_tests.sh BINARY SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$2
work=$(mktemp -d /tmp/v1wtXXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A stand-in test: `test.sh NAME FIRST_RUN LATER_RUNS`, each run being `start:LINE` (Wine's
# line on standard error, exit 1), `silent` (exit 1, nothing written), `fails` (the program's
# own failure) or `passes`. Every run is counted in NAME.runs.
cat >"$work/test.sh" <<'EOF'
runs=$(($(cat "$1.runs" 2>/dev/null || echo 0) + 1))
echo "$runs" >"$1.runs"
outcome=$3
[ "$runs" -gt 1 ] || outcome=$2
case $outcome in
  start:*) echo "${outcome#start:}" >&2; exit 1 ;;
  silent) exit 1 ;;
  fails) echo "[ RUN      ] $1"; echo "$1.cc:12: Failure"; exit 1 ;;
  passes) echo "[       OK ] $1" ;;
esac
EOF

# Writes a test directory whose tests are the arguments, each `NAME|FIRST_RUN|LATER_RUNS`.
make_tests() {
  rm -rf "$work/tests"
  mkdir "$work/tests"
  local entry name first later
  for entry; do
    IFS='|' read -r name first later <<<"$entry"
    printf 'add_test(%s "bash" "%s" "%s" "%s" "%s")\n' "$name" "$work/test.sh" "$name" "$first" "$later"
  done >"$work/tests/CTestTestfile.cmake"
}
runs() { cat "$work/tests/$1.runs"; }
wine_tests() {
  local status=0
  (cd "$work/tests" && bash "$source_dir/scripts/wine-tests" -j 2) >"$work/log" 2>&1 || status=$?
  echo "$status"
}

make_tests 'server|start:a wine server seems to be running, but I cannot connect to it.|passes' \
  'support|start:Wine did not start the tool: exit 1 and no output|passes' \
  'silent|silent|passes' 'ok|passes|passes'
[ "$(wine_tests)" -eq 0 ] || { cat "$work/log" >&2; fail "failures to start, run again, failed the run"; }
for name in server support silent; do
  [ "$(runs $name)" -eq 2 ] || fail "$name ran $(runs $name) times, not twice"
done
[ "$(runs ok)" -eq 1 ] || fail "a test that passed was run again"
grep -qxF 'rerun: server: Wine did not start it (a wine server seems to be running, but I cannot connect to it.)' \
  "$work/log" || { cat "$work/log" >&2; fail "the rerun of server is not logged with its reason"; }
grep -qxF 'rerun: silent: Wine did not start it (no output at all)' "$work/log" ||
  fail "the rerun of silent is not logged with its reason"

make_tests 'server|start:wine: failed to start L"C:\\windows\\system32\\start.exe"|passes' \
  'real|fails|passes'
[ "$(wine_tests)" -ne 0 ] || { cat "$work/log" >&2; fail "a real failure passed"; }
[ "$(runs real)" -eq 1 ] || fail "a real failure was run again"
grep -qx '  real' "$work/log" || { cat "$work/log" >&2; fail "the real failure is not named"; }

make_tests 'twice|silent|silent'
[ "$(wine_tests)" -ne 0 ] || fail "a test that Wine failed to start twice passed"
[ "$(runs twice)" -eq 2 ] || fail "a test that Wine failed to start was run $(runs twice) times"
echo "only the tests that Wine did not start are run again, each logged with its reason"
