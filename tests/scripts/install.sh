#!/usr/bin/env bash
# The installed tree and the Debian package hold the tool and its manual page, and the packaged
# tool runs: `cmake --install` into a temporary prefix, `cpack -G DEB` into a temporary directory,
# and, as root on a system that has no varno1 of its own, `dpkg -i`, a run of `varno1` with no
# arguments, and `dpkg -r` again. Elsewhere the package is unpacked with dpkg-deb and run from there.
# Usage: bash install.sh BINARY SOURCE_DIR BUILD_DIR
set -euo pipefail
binary=$1 source_dir=$2 build_dir=$3

work=$(mktemp -d /tmp/v1iXXXXXX)
installed_package=
cleanup() {
  if [ -n "$installed_package" ]; then dpkg -r varno1 >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The usage text, as a run without a terminal and without arguments writes it.
expected_usage() {
  printf '\r\nVARNO1IN \r\n\r\n\r\n'
  printf 'Usage: VARNO1 inFileName.ext outFileName.ext NeiMa\r\n'
  printf 'Will ask for input if no NeiMa specified\r\n'
}
expected_usage >"$work/usage.expected"

# Runs the tool at $1 with no arguments and no terminal in the work directory; compares its
# output with the usage text and its exit code with 0.
check_usage_run() {
  local tool=$1 status=0
  (cd "$work" && setsid -w "$tool" </dev/null >"$work/usage.out" 2>"$work/usage.err") || status=$?
  [ "$status" -eq 0 ] || fail "$tool without arguments exited $status"
  cmp -s "$work/usage.out" "$work/usage.expected" || {
    od -c "$work/usage.out" | head -20 >&2
    fail "$tool without arguments did not show the usage text"
  }
}

# 1. cmake --install into a temporary prefix.
cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
cmp -s "$work/prefix/bin/varno1" "$binary" || fail "bin/varno1 missing from the installed tree"
cmp -s "$work/prefix/share/man/man1/varno1.1" "$source_dir/doc/varno1.1" ||
  fail "share/man/man1/varno1.1 missing from the installed tree or not the manual page"
check_usage_run "$work/prefix/bin/varno1"

# 2. The Debian package.
cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
shopt -s nullglob
debs=("$work"/pkg/varno1_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "cpack made no varno1 package"
deb=${debs[0]}
[ "$(dpkg-deb -f "$deb" Package)" = varno1 ] || fail "the package is not named varno1"
dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents"
grep -qx './usr/bin/varno1' "$work/contents" || fail "the package lacks /usr/bin/varno1"
grep -qx './usr/share/man/man1/varno1.1.gz' "$work/contents" || fail "the package lacks the manual page"

# 3. Install it into the system only when that cannot disturb anything: as root, with no varno1
# package or binary already there; one test at a time holds the lock.
installable() {
  [ "$(id -u)" -eq 0 ] && command -v dpkg >/dev/null &&
    ! dpkg-query -W varno1 >/dev/null 2>&1 && [ ! -e /usr/bin/varno1 ]
}
install_into_system() {
  local try
  for try in 1 2 3 4 5 6; do
    if DEBIAN_FRONTEND=noninteractive dpkg -i "$deb" >"$work/dpkg.log" 2>&1; then return 0; fi
    grep -qi lock "$work/dpkg.log" || { cat "$work/dpkg.log" >&2; fail "dpkg -i failed"; }
    sleep 5
  done
  return 1
}

exec 9>/tmp/varno1-install-test.lock
flock -w 300 9 || fail "could not take the install test lock"
if installable; then
  installed_package=yes
  if install_into_system; then
    [ "$(PATH=/usr/bin:/bin command -v varno1)" = /usr/bin/varno1 ] || fail "varno1 not on PATH"
    check_usage_run /usr/bin/varno1
    [ -f /usr/share/man/man1/varno1.1.gz ] || fail "the manual page was not installed"
    dpkg -r varno1 >/dev/null 2>&1 || fail "dpkg -r varno1 failed"
    installed_package=
    [ ! -e /usr/bin/varno1 ] || fail "dpkg -r left /usr/bin/varno1 behind"
    echo "installed with dpkg -i, ran, removed"
    exit 0
  fi
  installed_package=
  echo "dpkg stayed busy; checking the unpacked package instead"
fi
dpkg-deb -x "$deb" "$work/unpacked"
check_usage_run "$work/unpacked/usr/bin/varno1"
echo "unpacked with dpkg-deb and ran"
