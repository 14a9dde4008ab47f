#!/usr/bin/env bash
# A whole run on the bundled sample: the output file holds what the plain model computes, for a
# frequent character and the most frequent punctuation mark, and a second run appends the same
# lines again.
# Usage: bash sample_run.sh BINARY SOURCE_DIR BUILD_DIR
set -euo pipefail
binary=$1 source_dir=$2
work=$(mktemp -d /tmp/v1mXXXXXX)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/samples/lunyu.txt" "$work/LUNYU.TXT"
cd "$work"
for code in D7D3 A3AC B6F8; do
  python3 "$source_dir/tests/scripts/concordance_model.py" LUNYU.TXT "$code" >expected
  [ -s expected ] || { echo "FAIL: the model found nothing for $code" >&2; exit 1; }
  rm -f OUT.TXT
  "$binary" LUNYU.TXT OUT.TXT "$code" </dev/null >/dev/null
  cmp OUT.TXT expected || { echo "FAIL: the output for $code differs from the model" >&2; exit 1; }
  "$binary" LUNYU.TXT OUT.TXT "$code" </dev/null >/dev/null
  cat expected expected >twice
  cmp OUT.TXT twice || { echo "FAIL: a second run for $code did not append the same lines" >&2; exit 1; }
done
echo "sample runs match the model"
