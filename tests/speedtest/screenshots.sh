#!/usr/bin/env bash
# Screenshots of the speed-test page while a test runs and at its report,
# from a run in the network lab where every host of the speed-test list
# resolves to the lab server (con_lista.sh maps them; nothing else resolves).
# Run as root from the source tree:
#   tests/speedtest/con_lista.sh build/default/tests/speedtest/speedtest_direcciones \
#     lab tests/lab/lab --rate 50 -- \
#     tests/speedtest/screenshots.sh build/default/tarvex \
#     build/default/tests/speedtest/speedtest_direcciones docs
# Pictures are taken by the capture tool of the program's build
# (tests/window/capture_window, or $TARVEX_CAPTURE) between two display
# ticks, once the window has finished painting.
set -euo pipefail

program=${1:?program}
direcciones=${2:?program printing the list addresses}
out=${3:?output folder}
: "${TARVEX_LAB_DIR:?run inside the network lab}"
capture=${TARVEX_CAPTURE:-$(dirname "$program")/tests/window/capture_window}
export TARVEX_PROGRAM=$program TARVEX_OUT=$out TARVEX_CAPTURE=$capture

for tool in xvfb-run xdotool "$capture"; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing" >&2; exit 1; }
done

# The entry selected at start, made long enough to be caught half way (the
# list's script serves 2 MB): five downloads of 12 MB at 50 Mbit/s take
# about 10 s.
path=$("$direcciones" | head -n 1 | sed -E 's#^[a-z]+://[^/]+##')
truncate -s 12000000 "$TARVEX_LAB_DIR/www$path"

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -euo pipefail
  "$TARVEX_PROGRAM" & pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  win=$(xdotool search --sync --name "^Tarvex v10$" | head -n 1)
  xdotool windowfocus --sync "$win"
  sleep 1
  # The start button, in window coordinates at 96 dpi.
  xdotool mousemove --window "$win" 618 186 click 1
  sleep 4.5
  "$TARVEX_CAPTURE" "$win" "$TARVEX_OUT/test-velocidad-en-curso.png"
  # The report box lies over the window: that area is read from the screen.
  timeout 60 xdotool search --sync --name "^Test de velocidad finalizado$" >/dev/null
  "$TARVEX_CAPTURE" "$win" "$TARVEX_OUT/test-velocidad-informe.png" --settle-ms 300 --screen
'
echo "screenshots: written to $out"
