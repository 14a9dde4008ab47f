#!/usr/bin/env bash
# The README's recipe for many files with GNU parallel: one run per file into an output of its
# own, concatenated in the files' order, on one machine with -j and on another machine through
# --sshlogin (here an ssh server started on 127.0.0.1 with keys of its own). Both give, byte for
# byte, what the runs made one by one give.
# Usage: bash kit_parallel.sh BINARY SOURCE_DIR BUILD_DIR
set -euo pipefail
binary=$1 source_dir=$2

skip() { echo "SKIPPED: $*"; exit 77; }
command -v parallel >/dev/null || skip "GNU parallel is not installed"

work=$(mktemp -d /tmp/v1pXXXXXX)
sshd_pid=
cleanup() {
  if [ -n "$sshd_pid" ]; then kill "$sshd_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
export HOME=$work  # parallel's own files (~/.parallel) stay in the test's directory

# Seven texts cut from the sample at line ends, named in lower case as a user's files are.
mkdir texts
split -n l/7 -d --additional-suffix=.txt "$source_dir/samples/lunyu.txt" texts/part
files=(texts/part*.txt)

# The runs one by one, in the files' order.
mkdir one
for i in "${!files[@]}"; do
  "$binary" "${files[$i]}" "one/$i.TXT" D7D3 </dev/null >/dev/null
  cat "one/$i.TXT" >>expected
done
[ -s expected ] || { echo "FAIL: the runs one by one found nothing" >&2; exit 1; }

# The concatenation is byte-equal to the runs one by one, and so is each job's own output
# (named PREFIX{#}.TXT).
check_outputs() {
  local all=$1 prefix=$2 recipe=$3
  cmp "$all" expected || { echo "FAIL: $recipe gave other bytes than the runs one by one" >&2; exit 1; }
  for i in "${!files[@]}"; do
    cmp "$prefix$((i + 1)).TXT" "one/$i.TXT" || { echo "FAIL: $recipe: file $i's own output differs" >&2; exit 1; }
  done
  echo "$recipe: ${#files[@]} outputs, concatenated in the files' order"
}

# One machine.
mkdir KWIC
timeout 120 parallel -j 4 -k --halt now,fail=1 "$binary {} KWIC/{#}.TXT D7D3 </dev/null >/dev/null && cat KWIC/{#}.TXT" \
  ::: "${files[@]}" >all.txt
check_outputs all.txt KWIC/ "parallel -j 4"

# Another machine, through ssh.
for program in /usr/sbin/sshd ssh ssh-keygen rsync; do
  command -v "$program" >/dev/null || skip "no $program to run the --sshlogin recipe (the -j recipe passed)"
done
# As root, sshd wants its privilege separation directory.
if [ "$(id -u)" = 0 ]; then mkdir -p /run/sshd; fi
ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$work/user_key"
cp "$work/user_key.pub" "$work/authorized_keys"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/sshd_config" <<CONFIG
Port $port
ListenAddress 127.0.0.1
HostKey $work/host_key
AuthorizedKeysFile $work/authorized_keys
PidFile $work/sshd.pid
StrictModes no
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
PermitRootLogin prohibit-password
LogLevel ERROR
CONFIG
echo "[127.0.0.1]:$port $(cat "$work/host_key.pub")" >"$work/known_hosts"
cat >"$work/ssh_config" <<CONFIG
Host kitpeer
  HostName 127.0.0.1
  Port $port
  User $(id -un)
  IdentityFile $work/user_key
  IdentitiesOnly yes
  UserKnownHostsFile $work/known_hosts
  StrictHostKeyChecking yes
  BatchMode yes
  ConnectTimeout 5
CONFIG
/usr/sbin/sshd -f "$work/sshd_config" -E "$work/sshd.log" || skip "sshd cannot start here: $(cat "$work/sshd.log")"
for _ in $(seq 50); do
  [ -s "$work/sshd.pid" ] && break
  sleep 0.1
done
sshd_pid=$(cat "$work/sshd.pid" 2>/dev/null || true)
[ -n "$sshd_pid" ] || skip "sshd did not start: $(cat "$work/sshd.log")"
ssh_command="ssh -F $work/ssh_config"
reached=
for _ in $(seq 50); do
  if $ssh_command kitpeer true 2>/dev/null; then reached=1; break; fi
  sleep 0.1
done
[ -n "$reached" ] || skip "the ssh server on 127.0.0.1:$port takes no login: $(cat "$work/sshd.log")"

# Each text goes to the other machine and its output comes back, then both are removed
# there. (The README's `--workdir ...` takes a directory under the remote home; the test keeps
# the other machine's files in its own directory instead.)
timeout 120 parallel --ssh "$ssh_command" -S 2/kitpeer --workdir "$work/peer" --transferfile {} --return {#}.TXT --cleanup \
  -k --halt now,fail=1 "$binary {} {#}.TXT D7D3 </dev/null >/dev/null && cat {#}.TXT" \
  ::: "${files[@]}" >remote.txt
check_outputs remote.txt "" "parallel --sshlogin"
