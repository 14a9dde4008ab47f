#!/usr/bin/env bash
# The packages that cpack makes are fit to hand out: the Debian package passes lintian with no
# error or warning and carries the licence and a changelog of its own version; the portable
# archive unpacks into one directory whose static binary runs the sample as the built tool does.
# Without lintian the Debian half is skipped (exit 77), except in CI, where it fails; builds
# that link the tool dynamically (the sanitizer builds) make no release packages and skip it all.
# Usage: bash package.sh BINARY SOURCE_DIR BUILD_DIR
set -euo pipefail
binary=$(realpath "$1") source_dir=$2 build_dir=$3

work=$(mktemp -d /tmp/v1pXXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Makes the package of generator $1 in $work/pkg and prints its path; $2 is its file pattern.
make_package() {
  cpack --config "$build_dir/CPackConfig.cmake" -G "$1" -B "$work/pkg" >"$work/cpack-$1.log" 2>&1 ||
    { cat "$work/cpack-$1.log" >&2; fail "cpack -G $1 failed"; }
  local found=("$work"/pkg/$2)
  [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || fail "cpack -G $1 made no $2"
  echo "${found[0]}"
}

# True when the ELF file $1 asks for a program interpreter, that is, is linked dynamically.
# (grep reads all of readelf's output, so that pipefail never sees readelf cut off.)
is_dynamic() { readelf -l "$1" | grep 'Requesting program interpreter' >/dev/null; }
is_stripped() { ! readelf -S "$1" | grep '\.symtab' >/dev/null; }

# The packages are made from a release build; a sanitizer build links the tool dynamically and
# with its run-time, which is no package to hand out.
if is_dynamic "$binary"; then
  echo "skipped: $binary is not linked statically, so this build makes no release packages"
  exit 77
fi

# 1. The portable archive: one top directory with the tool, the manual page, README.md, LICENSE.
archive=$(make_package TGZ 'varno1-*-linux-*.tar.gz')
mkdir "$work/unpacked"
tar -xzf "$archive" -C "$work/unpacked"
top=("$work"/unpacked/*)
[ ${#top[@]} -eq 1 ] || fail "the archive does not unpack into one directory"
top=${top[0]}
(cd "$top" && find . -type f | sort) >"$work/archive.files"
printf '%s\n' ./LICENSE ./README.md ./bin/varno1 ./bin/varno1-kit ./share/man/man1/varno1-kit.1 \
  ./share/man/man1/varno1.1 >"$work/archive.expected"
diff "$work/archive.expected" "$work/archive.files" >&2 || fail "the archive holds other files"
cmp -s "$top/LICENSE" "$source_dir/LICENSE" || fail "the archive's LICENSE is not the licence"
! is_dynamic "$top/bin/varno1" || fail "the archive's tool is linked dynamically"
is_stripped "$top/bin/varno1" || fail "the archive's tool is not stripped"
is_stripped "$top/bin/varno1-kit" || fail "the archive's kit is not stripped"
! readelf -d "$top/bin/varno1-kit" | grep -q 'libstdc++' || fail "the archive's kit needs the system's C++ library"
"$top/bin/varno1-kit" code --reverse D7D3 >/dev/null || fail "the archive's kit does not run"

# Its tool, run from the unpacked tree on the sample, writes what the built tool writes.
run_sample() {
  mkdir "$work/$2"
  cp "$source_dir/samples/lunyu.txt" "$work/$2/LUNYU.TXT"
  (cd "$work/$2" && setsid -w "$1" LUNYU.TXT OUT.TXT D7D3 </dev/null >screen) ||
    fail "$1 on the sample exited $?"
}
run_sample "$top/bin/varno1" archive-run
run_sample "$binary" built-run
[ -s "$work/built-run/OUT.TXT" ] || fail "the built tool found nothing in the sample"
cmp "$work/archive-run/OUT.TXT" "$work/built-run/OUT.TXT" >&2 ||
  fail "the archive's tool wrote other context lines"
cmp "$work/archive-run/screen" "$work/built-run/screen" >&2 ||
  fail "the archive's tool showed another screen"

# 2. The Debian package.
if ! command -v lintian >/dev/null; then
  [ -z "${CI:-}" ] || fail "lintian is not installed"
  echo "archive checked; Debian package skipped: lintian is not installed"
  exit 77
fi
deb=$(make_package DEB 'varno1_*.deb')
lintian_options=(--fail-on error,warning)
[ "$(id -u)" -ne 0 ] || lintian_options+=(--allow-root)
status=0
lintian "${lintian_options[@]}" "$deb" >"$work/lintian.out" 2>&1 || status=$?
cat "$work/lintian.out"
[ "$status" -eq 0 ] || fail "lintian exited $status"
! grep -E '^[EW]: ' "$work/lintian.out" >/dev/null || fail "lintian reports errors or warnings"

dpkg-deb -x "$deb" "$work/deb"
is_dynamic "$work/deb/usr/bin/varno1" || fail "the package's tool is not linked dynamically"
[ -x "$work/deb/usr/bin/varno1-kit" ] || fail "the package holds no kit"
[ -f "$work/deb/usr/share/man/man1/varno1-kit.1.gz" ] || fail "the package holds no manual page of the kit"
version=$(dpkg-deb -f "$deb" Version)
gzip -dc "$work/deb/usr/share/doc/varno1/changelog.gz" | head -n 1 |
  grep -qF "varno1 ($version) " || fail "the changelog does not begin with version $version"
copyright=$work/deb/usr/share/doc/varno1/copyright
grep -qx 'License: Expat' "$copyright" || fail "the copyright file names no Expat (MIT) licence"
# The text of the last License paragraph, unindented, is LICENSE's from its first sentence on.
awk '/^License:/ { text = ""; next }
     /^ / { line = substr($0, 2); text = text (line == "." ? "" : line) "\n" }
     END { printf "%s", text }' "$copyright" >"$work/text"
sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE" >"$work/licence.text"
diff "$work/licence.text" "$work/text" >&2 || fail "the copyright file lacks the licence text"
[ "$(dpkg-deb -f "$deb" Suggests)" = luit ] || fail "the package does not suggest luit"
echo "archive unpacked and ran the sample; the Debian package passes lintian"
