#!/bin/bash
# Runs inside one lab namespace (started by nsenter): sets the sysctls given
# as KEY=VALUE arguments, applies the ip batch read from stdin and the nft
# ruleset in LAB_NODE_NFT, then waits until every veth of the namespace
# reads UP: a probe sent earlier loses its first IPv6 packet to neighbour
# discovery. Exit status 3: the kernel lacks a sysctl or nftables feature.
set -euo pipefail
trap 'echo "node_up: \"$BASH_COMMAND\" failed (status $?)" >&2' ERR
t0=$EPOCHREALTIME
mark() { [[ ${TARVEX_LAB_TIMING:-0} != 1 ]] || echo "node: $1 at $(( (${EPOCHREALTIME/./} - ${t0/./}) / 1000 )) ms" >&2; }
kv=""
for kv in "$@"; do
  key=${kv%%=*}
  echo "${kv#*=}" 2>/dev/null >"/proc/sys/${key//.//}" ||
    { echo "kernel: no sysctl $key" >&2; exit 3; }
done
# The veths exist already, so the defaults above do not reach them: no
# duplicate address detection on them either (it holds a link-local address
# back for a second).
for dev in /proc/sys/net/ipv6/conf/east /proc/sys/net/ipv6/conf/west; do
  [[ -d $dev ]] || continue
  echo 0 >"$dev/accept_dad"
  echo 0 >"$dev/accept_ra"
  echo 0 >"$dev/router_solicitations"
done
mark sysctls
ip -batch -
mark "ip batch"
# Filtering rules of this node, if any (LAB_NODE_NFT holds an nft ruleset).
if [[ -n ${LAB_NODE_NFT:-} ]] && ! nft -f - <<<"$LAB_NODE_NFT"; then
  echo "kernel: nftables refused the error-maker rules (nf_tables, reject)" >&2
  exit 3
fi
pause=""
for ((tries = 0; ; tries++)); do
  out=$(ip -br link show type veth)
  down=0
  while read -r _ state _; do [[ $state == UP ]] || down=1; done <<<"$out"
  if [[ -n $out ]] && ((down == 0)); then mark "links up"; exit 0; fi
  if ((tries > 300)); then echo "links did not come up: $out" >&2; exit 1; fi
  # A pipe nobody writes to: read -t sleeps without a process.
  [[ -n $pause ]] || exec {pause}<> <(:)
  read -rt 0.01 -u "$pause" || true
done
