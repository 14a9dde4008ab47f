#!/usr/bin/env bash
# The README's package commands work as written right after `bash scripts/demo`, on a fresh copy
# of the source: each block after a line `<!-- package -->` is run with bash from the copy's top
# directory, in README order, and then the Debian package that the README installs with `dpkg -i`
# is there and holds the tool, as does the archive that it unpacks.
# Usage: bash readme_packages.sh BINARY SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$2
readme=$source_dir/README.md
work=$(mktemp -d /tmp/v1rpXXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The files of the source, as a clone has them (with files not yet committed, but not ignored).
if ! git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  echo "skipped: $source_dir is not a git checkout"
  exit 77
fi
mkdir "$work/copy"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
  xargs -0 cp --parents -t "$work/copy" 2>/dev/null) || true
[ -f "$work/copy/scripts/demo" ] || fail "the copy of the source lacks scripts/demo"

# The copy builds with at most 4 jobs, beside the other tests.
export CMAKE_BUILD_PARALLEL_LEVEL=4
(cd "$work/copy" && bash scripts/demo >"$work/demo.log" 2>&1) ||
  { tail -n 30 "$work/demo.log" >&2; fail "bash scripts/demo failed"; }

# The blocks after `<!-- package -->`, each a script of its own.
awk -v dir="$work" '
  /^<!-- package -->$/ { marked = 1; next }
  marked && /^```/ { if (inside) { inside = 0; marked = 0 } else { inside = 1; n++ } next }
  inside { print > (dir "/block" n ".sh") }
  !inside && !/^$/ { marked = 0 }' "$readme"
shopt -s nullglob
blocks=("$work"/block*.sh)
[ ${#blocks[@]} -gt 0 ] || fail "the README marks no package commands"
for block in "${blocks[@]}"; do
  (cd "$work/copy" && bash -e "$block" </dev/null >"$work/block.log" 2>&1) ||
    { cat "$block" "$work/block.log" >&2; fail "a package command of the README failed"; }
done

deb=$(grep -oE 'dpkg -i [^` ]+\.deb' "$readme" | head -n 1 | cut -d' ' -f3)
[ -n "$deb" ] || fail "the README installs no package with dpkg -i"
[ -f "$work/copy/$deb" ] || fail "the README's package commands made no $deb"
dpkg-deb -c "$work/copy/$deb" >"$work/contents"
grep -q ' \./usr/bin/varno1$' "$work/contents" || fail "$deb lacks /usr/bin/varno1"
unpacked=("$work"/copy/build/varno1-*-linux-*/bin/varno1)
[ ${#unpacked[@]} -eq 1 ] || fail "the README's archive commands unpacked no tool"
echo "the README's package commands made $deb and the archive after the demo"
