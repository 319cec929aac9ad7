#!/usr/bin/env bash
# Starts the real program under Xvfb (96 dpi), checks that its window shows
# at 853 x 437, fixed in size, centred and with the program's icon, then closes it as a window
# manager would and expects the program to end at once with exit code 0.
set -euo pipefail

export TARVEX_PROGRAM="$1" TARVEX_CLOSER="$2"
for tool in xvfb-run xauth xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done

exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" bash -c '
  set -uo pipefail
  fail() { echo "FAIL: $*"; kill "$pid" 2>/dev/null; exit 1; }
  "$TARVEX_PROGRAM" & pid=$!
  win="$(timeout 30 xdotool search --sync --onlyvisible --name "^Tarvex v10$" | head -n 1)" || true
  [ -n "$win" ] || fail "no window named \"Tarvex v10\" appeared"

  info="$(xwininfo -id "$win")"
  width="$(sed -n "s/^ *Width: //p" <<<"$info")"
  height="$(sed -n "s/^ *Height: //p" <<<"$info")"
  x="$(sed -n "s/^ *Absolute upper-left X: *//p" <<<"$info")"
  y="$(sed -n "s/^ *Absolute upper-left Y: *//p" <<<"$info")"
  echo "window $win: ${width}x${height} at $x,$y"
  [ "$width" = 853 ] && [ "$height" = 437 ] || fail "size ${width}x${height}, expected 853x437"
  [ "$x" = $(( (1280 - 853) / 2 )) ] && [ "$y" = $(( (800 - 437) / 2 )) ] || fail "not centred: $x,$y"

  hints="$(xprop -id "$win" WM_NORMAL_HINTS)"
  grep -q "minimum size: 853 by 437" <<<"$hints" || fail "minimum size not fixed: $hints"
  grep -q "maximum size: 853 by 437" <<<"$hints" || fail "maximum size not fixed: $hints"

  xprop -id "$win" _NET_WM_ICON | grep -q "^_NET_WM_ICON(CARDINAL) = " || fail "window has no icon"

  "$TARVEX_CLOSER" "$win" || fail "could not send the close request"
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "still running 10 s after the close"
  wait "$pid"; rc=$?
  [ "$rc" = 0 ] || fail "exit code $rc"
  echo "closed, exit code 0"
'
