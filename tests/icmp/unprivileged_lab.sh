#!/usr/bin/env bash
# The echo client run as an unprivileged user in the lab, in the three
# situations a user can be in: ICMP not permitted (each probe gives no
# answer, at once), the program given CAP_NET_RAW as a file capability
# (raw sockets), and the ping group range open (datagram sockets).
#   unprivileged_lab.sh PATH-TO-icmp_probe
set -euo pipefail
probe="$1"
[ -n "${TARVEX_LAB:-}" ] || { echo "not inside the network lab" >&2; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
install -m 755 "$probe" "$work/plain"
install -m 755 "$probe" "$work/capable"
setcap cap_net_raw+p "$work/capable"

as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
range=/proc/sys/net/ipv4/ping_group_range
failed=0
expect() {   # what, regex, command...
  local what="$1" want="$2" got
  shift 2
  got="$("$@" 2>&1)" || true
  if [[ $got =~ ^$want$ ]]; then
    echo "ok: $what: $got"
  else
    echo "FAILED: $what: got '$got', want /$want/"
    failed=1
  fi
}
reply() { printf '[0-9]+ %s 0' "${1//./\\.}"; }

echo "1 0" >"$range"
for host in "$LAB_SERVER4" "$LAB_SERVER6"; do
  start=$(date +%s%N)
  expect "not permitted, $host" '-1 - 1' as_nobody "$work/plain" "$host" 1
  took=$(( ($(date +%s%N) - start) / 1000000 ))
  if (( took >= 1000 )); then
    echo "FAILED: not permitted, $host: took $took ms, not at once"
    failed=1
  fi
  expect "cap_net_raw+p, $host" "$(reply "$host")" as_nobody "$work/capable" "$host" 1
done
echo "0 2147483647" >"$range"
for host in "$LAB_SERVER4" "$LAB_SERVER6"; do
  expect "ping group open, $host" "$(reply "$host")" as_nobody "$work/plain" "$host" 1
done
exit "$failed"
