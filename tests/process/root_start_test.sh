#!/usr/bin/env bash
# The real program started as root in the lab, with SSLKEYLOGFILE set, runs
# the HTTPS speed test (entry 1; con_lista.sh maps the list's hosts to the
# lab server). While all five downloads are under way, every thread holds
# only CAP_NET_RAW, and only as permitted (bounding the same; effective at
# most CAP_NET_RAW, for the moment a raw ICMP socket opens; inheritable and
# ambient empty). No key log is written, although curl, with the same
# libcurl and the same variable, writes one.
#   root_start_test.sh PROGRAM DIRECCIONES
set -euo pipefail
export PROGRAM="$1"
direcciones="$2"
[ -n "${TARVEX_LAB:-}" ] || { echo "SKIPPED: not inside the network lab"; exit 77; }
[ "$(id -u)" -eq 0 ] || { echo "SKIPPED: needs root"; exit 77; }
for tool in xvfb-run xdotool ss curl; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done

WORK="$(mktemp -d)"
export WORK
trap 'rm -rf "$WORK"' EXIT
https_url="$("$direcciones" | grep '^https://' | head -n 1)"

SSLKEYLOGFILE="$WORK/curl.keys" curl -sS -o /dev/null "$https_url"
[ -s "$WORK/curl.keys" ] || { echo "FAIL: curl wrote no key log: the check below would prove nothing"; exit 1; }
echo "ok: curl, with the variable set, wrote a key log of $(wc -c <"$WORK/curl.keys") bytes"

export SSLKEYLOGFILE="$WORK/tarvex.keys"
rc=0
xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" bash -c '
  set -uo pipefail
  fail() { echo "FAIL: $*"; kill "$pid" 2>/dev/null; exit 1; }
  "$PROGRAM" & pid=$!
  win="$(timeout 30 xdotool search --sync --onlyvisible --name "^Tarvex v10$" | head -n 1)" || true
  [ -n "$win" ] || fail "no window named \"Tarvex v10\" appeared"
  sleep 1
  # Window coordinates at 96 dpi (the layout at two thirds of its 144 dpi
  # size, below the tab bar): one wheel step over the list selects entry 1,
  # then the start button.
  xdotool mousemove --window "$win" 617 105 click 5
  sleep 0.5
  xdotool mousemove --window "$win" 617 185 click 1

  downloads() { ss -tnpH state established "( dport = :443 )" | grep -c "pid=$pid," || true; }
  for _ in $(seq 1 600); do
    [ "$(downloads)" -ge 5 ] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended"
    sleep 0.1
  done
  [ "$(downloads)" -ge 5 ] ||
    fail "five HTTPS downloads did not start within 60 s: $(downloads) connections on port 443"

  bad=0
  threads=0
  for status in /proc/"$pid"/task/*/status; do
    threads=$((threads + 1))
    declare -A cap=()
    while read -r key value; do cap[${key%:}]=$value; done < <(grep "^Cap" "$status")
    if [ "${cap[CapPrm]}" != 0000000000002000 ] || [ "${cap[CapBnd]}" != 0000000000002000 ] ||
       [ "${cap[CapInh]}" != 0000000000000000 ] || [ "${cap[CapAmb]}" != 0000000000000000 ] ||
       { [ "${cap[CapEff]}" != 0000000000000000 ] && [ "${cap[CapEff]}" != 0000000000002000 ]; }; then
      echo "FAIL: thread $(basename "$(dirname "$status")") ($(cat "$(dirname "$status")/comm")):" \
           "$(grep "^Cap" "$status" | tr "\n\t" "  ")"
      bad=1
    fi
  done
  live="$(downloads)"
  kill "$pid"
  wait "$pid" 2>/dev/null
  [ "$threads" -ge 6 ] || { echo "FAIL: only $threads threads, the five downloads not among them"; exit 1; }
  [ "$live" -ge 1 ] || { echo "FAIL: the downloads had ended before every thread was read"; exit 1; }
  [ "$bad" -eq 0 ] || exit 1
  echo "ok: $threads threads during five HTTPS downloads, each with CAP_NET_RAW only, as permitted"
' || rc=$?
if [ -e "$WORK/tarvex.keys" ]; then
  echo "FAIL: the program wrote a key log of $(wc -c <"$WORK/tarvex.keys") bytes"
  rc=1
elif [ "$rc" -eq 0 ]; then
  echo "ok: the program wrote no key log"
fi
exit "$rc"
