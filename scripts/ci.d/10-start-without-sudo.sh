#!/usr/bin/env bash
# The README's start command from a fresh clone, as root on a machine
# without sudo: scripts/start.sh installs what is missing, builds and starts
# the program, whose window must appear; closed as a window manager would
# close it, the program ends with exit code 0.
set -euo pipefail
root="${TARVEX_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
work="$(mktemp -d /tmp/tarvex-start.XXXXXX)"
trap 'rm -rf "$work"' EXIT
git clone --quiet "$root" "$work/tarvex"
# The closer comes from pass 1's build.
export CLONE="$work/tarvex" CLOSER="$root/build/default/tests/window/send_wm_delete"
[ -x "$CLOSER" ] || { echo "start step: $CLOSER is missing (pass 1 builds it)" >&2; exit 1; }

"$root/.ci/without-sudo" xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" bash -c '
  set -uo pipefail
  log="$CLONE/../start.log"
  fail() { echo "FAIL: $*"; tail -n 40 "$log"; kill "$pid" 2>/dev/null; exit 1; }
  "$CLONE/scripts/start.sh" >"$log" 2>&1 & pid=$!
  win=""
  for _ in $(seq 1 1800); do
    kill -0 "$pid" 2>/dev/null || fail "scripts/start.sh ended before a window appeared"
    win="$(xdotool search --onlyvisible --name "^Tarvex v10$" 2>/dev/null | head -n 1)" && [ -n "$win" ] && break
    sleep 0.5
  done
  [ -n "$win" ] || fail "no window named \"Tarvex v10\" within 15 minutes"
  echo "start step: window $win appeared"
  "$CLOSER" "$win" || fail "could not send the close request"
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "still running 10 s after the close"
  wait "$pid"; rc=$?
  [ "$rc" = 0 ] || fail "exit code $rc"
  echo "start step: closed, exit code 0"
'
