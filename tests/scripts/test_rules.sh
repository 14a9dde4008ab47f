#!/usr/bin/env bash
# Every test of this build came through the rules of cmake/test_rules.cmake: it has a time limit
# of minutes, at most 15, and knows its labels (VARNO1_TEST_LABELS, the same as its LABELS); and
# the threaded scan's tests are labelled `threads`. A GoogleTest test made to hang by the test
# support's switch (VARNO1_TEST_HANG) fails at its limit, here one of 5 seconds.
# Usage: bash test_rules.sh BINARY SOURCE_DIR BUILD_DIR
set -euo pipefail
build_dir=$3
work=$(mktemp -d /tmp/v1trXXXXXX)
trap 'rm -rf "$work"' EXIT

ctest --test-dir "$build_dir" --show-only=json-v1 >"$work/tests.json"
python3 - "$work/tests.json" <<'EOF_PY'
import json, sys

tests = json.load(open(sys.argv[1]))["tests"]
faults = []
threaded = 0
for test in tests:
    name = test["name"]
    properties = {p["name"]: p["value"] for p in test.get("properties", [])}
    timeout = properties.get("TIMEOUT")
    if timeout is None or not 0 < timeout <= 900:
        faults.append(f"{name}: time limit {timeout}, not a limit of at most 900 s")
    told = [m for m in properties.get("ENVIRONMENT_MODIFICATION", [])
            if m.startswith("VARNO1_TEST_LABELS=set:")]
    labels = properties.get("LABELS", [])
    if len(told) != 1:
        faults.append(f"{name}: not added by varno1_add_test or varno1_discover_tests")
    elif told[0].split(":", 1)[1].split(",") != (labels or [""]):
        faults.append(f"{name}: told the labels {told[0]}, has {labels}")
    threaded += "threads" in labels
if not tests:
    faults.append("no tests")
if tests and threaded == 0 and any("ScanAgreement" in t["name"] for t in tests):
    faults.append("no test carries the label threads")
for fault in faults:
    print("FAIL:", fault, file=sys.stderr)
if faults:
    sys.exit(1)
# A test of a GoogleTest program, for the hang below: its command and name.
program = next(t for t in tests if any(a.startswith("--gtest_filter=") for a in t["command"]))
with open(sys.argv[1] + ".hang", "w") as out:
    command = " ".join(f'"{a}"' for a in program["command"])
    out.write(f'add_test(hang {command})\n'
              f'set_tests_properties(hang PROPERTIES TIMEOUT 5 '
              f'ENVIRONMENT "VARNO1_TEST_HANG={program["name"]}")\n')
EOF_PY

mkdir "$work/hang"
mv "$work/tests.json.hang" "$work/hang/CTestTestfile.cmake"
started=$(date +%s)
status=0
(cd "$work/hang" && ctest --output-on-failure) >"$work/hang.log" 2>&1 || status=$?
took=$(($(date +%s) - started))
if [ "$status" -eq 0 ] || ! grep -q '(Timeout)' "$work/hang.log" || [ "$took" -gt 60 ]; then
  cat "$work/hang.log" >&2
  echo "FAIL: a test made to hang did not fail at its limit (exit $status after $took s)" >&2
  exit 1
fi
grep -q 'made to hang by VARNO1_TEST_HANG' "$work/hang.log" ||
  { cat "$work/hang.log" >&2; echo "FAIL: the hang switch did not act" >&2; exit 1; }
echo "every test has a time limit and knows its labels; a test made to hang fails at its limit"
