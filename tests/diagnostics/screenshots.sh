#!/usr/bin/env bash
# Screenshots of the ping and traceroute pages after a run against the
# network lab: the real program under Xvfb, a lab name typed into each
# page's server box. Run as root from the source tree:
#   tests/lab/lab run --delay-ms 12 -- tests/diagnostics/screenshots.sh PROGRAM OUTDIR
# Pictures are taken by the capture tool of the program's build
# (tests/window/capture_window, or $TARVEX_CAPTURE) once the window has
# finished painting.
set -euo pipefail

program=${1:?program}
out=${2:?output folder}
: "${LAB_SERVER_NAME:?run inside the network lab}"
capture=${TARVEX_CAPTURE:-$(dirname "$program")/tests/window/capture_window}
export TARVEX_PROGRAM=$program TARVEX_OUT=$out TARVEX_CAPTURE=$capture

for tool in xvfb-run xdotool "$capture"; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing" >&2; exit 1; }
done

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -euo pipefail
  "$TARVEX_PROGRAM" & pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  win=$(xdotool search --sync --name "^Tarvex v10$" | head -n 1)
  xdotool windowfocus --sync "$win"
  sleep 1
  # Window coordinates at 96 dpi: the layout at two thirds of its 144 dpi
  # size, below the tab bar. The lab resolves only its own names, so a box
  # that missed its text could reach nothing outside.
  at() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.3; }
  typed() { xdotool key --window "$win" ctrl+a; xdotool type --window "$win" --delay 20 "$1"; }

  # Speed page -> information -> ping.
  xdotool key --window "$win" ctrl+Tab; sleep 0.3
  xdotool key --window "$win" ctrl+Tab; sleep 0.5
  at 200 71          # server box
  typed "$LAB_SERVER_NAME"
  at 593 385         # name check box
  at 410 388        # start button
  sleep 3
  "$TARVEX_CAPTURE" "$win" "$TARVEX_OUT/test-ping.png" --settle-ms 300

  xdotool key --window "$win" ctrl+Tab; sleep 0.5
  at 200 71
  typed "$LAB_SERVER_NAME"
  at 593 385
  at 410 388
  sleep 3
  "$TARVEX_CAPTURE" "$win" "$TARVEX_OUT/test-tracert.png" --settle-ms 300
'
echo "screenshots: written to $out"
