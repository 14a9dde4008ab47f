#!/usr/bin/env bash
# scripts/setup on machines made up by stubs of dpkg-query, id, luit, locale and apt-get: what it
# finds missing (a package that is not installed, a luit that crashes on GBK, the zh_CN.GBK
# locale), what it prints without root, and what it asks apt-get for as root. Nothing is
# installed: apt-get only logs its arguments.
# Usage: bash setup.sh BINARY SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$2
work=$(mktemp -d /tmp/v1sXXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

stubs=$work/bin
mkdir "$stubs"
stub() { printf '#!/bin/sh\n%s\n' "$2" >"$stubs/$1" && chmod +x "$stubs/$1"; }
stub dpkg-query 'for p; do :; done; grep -qx "$p" "$STUBS/installed" && printf "install ok installed"'
stub id '[ "$1" = -u ] && echo "$STUB_UID"'
stub locale '[ "$1" = charmap ] && echo "$STUB_CHARMAP"'
# apt-get logs its arguments; installing luit puts the working one in place.
stub apt-get 'echo "$*" >>"$STUBS/apt.log"; case " $* " in *" luit "*) cp "$STUBS/luit.good" "$STUBS/luit";; esac'
stub localedef 'echo "$*" >>"$STUBS/localedef.log"'
stub luit.good "printf '\\347\\232\\204'"        # the UTF-8 bytes of 的
stub luit.crashing 'kill -SEGV $$'               # the luit of x11-utils without its encodings
stub luit.absent 'echo "luit: not found" >&2; exit 127'

# Every package the setup asks about, as dpkg-query is asked.
every_package=$(grep -oE '^ *need [^#]*' "$source_dir/scripts/setup" | sed 's/^ *need //' | tr ' ' '\n' | grep . | sort -u)
[ -n "$every_package" ] || fail "no packages found in scripts/setup"

# Runs the setup with the named packages not installed. $1: the case; $2: uid; $3: luit's kind;
# $4: the charmap of zh_CN.GBK; $5: packages removed; $6: setup's argument; $7: its exit code;
# $8: what it prints (stdout and stderr); $9: what apt-get was asked, one call a line.
check_case() {
  local name=$1 status=0
  rm -f "$stubs/apt.log" "$stubs/localedef.log"
  touch "$stubs/apt.log" "$stubs/localedef.log"
  printf '%s\n' "$every_package" | awk -v removed=" $5 " 'index(removed, " " $0 " ") == 0' >"$stubs/installed"
  cp "$stubs/luit.$3" "$stubs/luit"
  STUBS=$stubs STUB_UID=$2 STUB_CHARMAP=$4 PATH="$stubs:$PATH" \
    bash "$source_dir/scripts/setup" $6 >"$work/out" 2>&1 || status=$?
  [ "$status" -eq "$7" ] || { cat "$work/out" >&2; fail "$name: exit $status, not $7"; }
  printf '%s' "$8" | diff - "$work/out" >&2 || fail "$name: other output"
  printf '%s' "$9" | diff - "$stubs/apt.log" >&2 || fail "$name: other apt-get calls"
}

removed='wine wine64 lintian g++-mingw-w64-x86-64-posix'
check_case "all there" 0 good GBK "" --dry-run 0 $'nothing to install\n' ""
check_case "all there, as root" 0 good GBK "" "" 0 "" ""
check_case "wine, luit, lintian, mingw removed" 0 absent GBK "$removed" --dry-run 0 \
  $'would install: lintian g++-mingw-w64-x86-64-posix wine wine64 luit\n' ""
check_case "the luit of x11-utils" 0 crashing GBK "" --dry-run 0 $'would install: luit\n' ""
check_case "no GBK locale" 0 good ANSI_X3.4-1968 "locales" --dry-run 0 \
  $'would install: locales\nwould make the locale zh_CN.GBK\n' ""
check_case "not root" 1000 crashing ANSI_X3.4-1968 "wine" "" 1 \
  "The tests need what this machine lacks. As root, run (in a root shell, without sudo):
sudo sh -c 'apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y wine luit && localedef -i zh_CN -f GBK zh_CN.GBK'
" ""
check_case "root installs" 0 crashing GBK "$removed" "" 0 \
  $'== setup: apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y lintian g++-mingw-w64-x86-64-posix wine wine64 luit\n' \
  $'update -qq\ninstall -y -qq lintian g++-mingw-w64-x86-64-posix wine wine64 luit\n'
[ ! -s "$stubs/localedef.log" ] || fail "a locale was made where it existed"
echo "setup finds what is missing or broken, prints it without root and installs it as root"
