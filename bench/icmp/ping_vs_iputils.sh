#!/usr/bin/env bash
# The echo client's round-trip times against iputils ping in the network
# lab with added latency: COUNT probes each, per family and socket kind,
# and the difference of the medians in ms. Needs root.
#   bench/icmp/ping_vs_iputils.sh [BUILD_DIR] [DELAY_MS] [COUNT]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build/default}" && pwd)"
delay="${2:-20}"
count="${3:-20}"
probe="$build/tests/icmp/icmp_probe"
[ -x "$probe" ] || { echo "no $probe: build target icmp_probe first" >&2; exit 1; }
lab_args=(--delay-ms "$delay")
[ -x "$build/tests/lab/lab_delay" ] && lab_args+=(--delay-prog "$build/tests/lab/lab_delay")

inside='
median() { sort -n | awk "{v[NR]=\$1} END {if (NR%2) print v[(NR+1)/2]; else printf \"%.3f\n\", (v[NR/2]+v[NR/2+1])/2}"; }
for target in "$LAB_SERVER4" "$LAB_SERVER6"; do
  ours=$("$PROBE" "$target" "$COUNT" | awk "\$1 >= 0 {print \$1}")
  peer=$(ping -n -i 0.2 -c "$COUNT" "$target" | sed -n "s/.*time=\([0-9.]*\) ms/\1/p")
  n_ours=$(printf "%s\n" "$ours" | grep -c . || true)
  n_peer=$(printf "%s\n" "$peer" | grep -c . || true)
  m_ours=$(printf "%s\n" "$ours" | median)
  m_peer=$(printf "%s\n" "$peer" | median)
  m_peer_trunc=$(printf "%s\n" "$peer" | awk "{print int(\$1)}" | median)
  printf "%-8s %-16s tarvex median %s ms (%s replies)  iputils median %s ms (%s replies, truncated %s)  difference %s ms\n" \
    "$KIND" "$target" "$m_ours" "$n_ours" "$m_peer" "$n_peer" "$m_peer_trunc" \
    "$(awk -v a="$m_ours" -v b="$m_peer" "BEGIN {printf \"%+.3f\", a - b}")"
done'

for group in open closed; do
  kind=$([ "$group" = open ] && echo datagram || echo raw)
  PROBE="$probe" COUNT="$count" KIND="$kind" \
    "$root/tests/lab/lab" run "${lab_args[@]}" --ping-group "$group" -- bash -c "$inside"
done
