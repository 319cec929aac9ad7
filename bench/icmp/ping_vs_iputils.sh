#!/usr/bin/env bash
# The echo client's round-trip times against iputils in the network lab with
# added latency, side by side: per socket kind (datagram, raw) and family,
# COUNT probes of ours and COUNT of iputils ping at the same moments (both
# every 200 ms), and the same for a TTL that expires at router 2 (ICMP
# time exceeded) against traceroute -I. Ours are whole milliseconds, so
# iputils' times are compared truncated; the summary gives median, mean and
# worst (highest) of each and their differences in ms. Needs root.
#   bench/icmp/ping_vs_iputils.sh [BUILD_DIR] [DELAY_MS] [COUNT] [RESULTS_FILE]
# Load the machine yourself to measure under load (e.g. a parallel build).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build/default}" && pwd)"
delay="${2:-20}"
count="${3:-20}"
results="${4:-}"
probe="$build/tests/icmp/icmp_probe"
[ -x "$probe" ] || { echo "no $probe: build target icmp_probe first" >&2; exit 1; }
lab_args=(--delay-ms "$delay")
[ -x "$build/tests/lab/lab_delay" ] && lab_args+=(--delay-prog "$build/tests/lab/lab_delay")

inside='
set -euo pipefail
# median mean worst n of numbers, one a line
stats() { sort -n | awk "{v[NR]=\$1; s+=\$1} END {if (!NR) {print \"- - - 0\"; exit} m = NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2; printf \"%.1f %.2f %s %d\n\", m, s/NR, v[NR], NR}"; }
row() {   # what, our times, peer times
  read -r om oa ow on <<<"$(printf "%s\n" "$2" | grep . | stats)"
  read -r pm pa pw pn <<<"$(printf "%s\n" "$3" | grep . | awk "{print int(\$1)}" | stats)"
  read -r _ ra _ _ <<<"$(printf "%s\n" "$3" | grep . | stats)"
  printf "%-8s %-28s %2s/%-2s %6s %7s %5s   %2s/%-2s %6s %7s %5s (%7s)   %+6.1f %+7.2f %+5d\n" \
    "$KIND" "$1" "$on" "$COUNT" "$om" "$oa" "$ow" "$pn" "$COUNT" "$pm" "$pa" "$pw" "$ra" \
    "$(awk -v a="$om" -v b="$pm" "BEGIN {print a - b}")" "$(awk -v a="$oa" -v b="$pa" "BEGIN {print a - b}")" \
    "$((ow - pw))"
}
for target in "$LAB_SERVER4" "$LAB_SERVER6"; do
  "$PROBE" "$target" "$COUNT" 128 200 >/tmp/ours.$$ &
  ours_pid=$!
  ping -n -i 0.2 -c "$COUNT" "$target" >/tmp/peer.$$ 2>&1 || true
  wait "$ours_pid"
  row "$target echo" "$(awk "\$3 == 0 {print \$1}" /tmp/ours.$$)" "$(sed -n "s/.*time=\([0-9.]*\) ms/\1/p" /tmp/peer.$$)"

  # TTL 2: the time exceeded of router 2 (on the error queue of datagram sockets).
  "$PROBE" "$target" "$COUNT" 2 200 >/tmp/ours.$$ &
  ours_pid=$!
  : >/tmp/peer.$$
  for ((left = COUNT; left > 0; left -= 10)); do
    traceroute -I -n -N 1 -f 2 -m 2 -q $((left < 10 ? left : 10)) -z 200 -w 2 "$target" >>/tmp/peer.$$ 2>/dev/null || true
  done
  wait "$ours_pid"
  row "$target hop 2" "$(awk "\$3 == 2 {print \$1}" /tmp/ours.$$)" \
    "$(grep -o "[0-9.]* ms" /tmp/peer.$$ | awk "{print \$1}")"
done
rm -f /tmp/ours.$$ /tmp/peer.$$'

{
  echo "# ping_vs_iputils: lab delay ${delay} ms, ${count} probes each, 200 ms apart, side by side"
  echo "# $(date -u +%Y-%m-%dT%H:%MZ), load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores, commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo '?')"
  printf "%-8s %-28s %-5s %6s %7s %5s   %-5s %6s %7s %5s %9s   %6s %7s %5s\n" kind "target" "n" "median" "mean" "worst" \
    "n" "median" "mean" "worst" "(mean)" "median" "mean" "worst"
  printf "%-8s %-28s %-26s   %-46s   %s\n" "" "" "tarvex (ms)" "iputils, truncated (ms) (untruncated mean)" "tarvex - iputils"
  for group in open closed; do
    kind=$([ "$group" = open ] && echo datagram || echo raw)
    PROBE="$probe" COUNT="$count" KIND="$kind" \
      "$root/tests/lab/lab" run "${lab_args[@]}" --ping-group "$group" -- bash -c "$inside"
  done
} | if [ -n "$results" ]; then tee "$results"; else cat; fi
