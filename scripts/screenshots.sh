#!/usr/bin/env bash
# Takes the screenshots of the four pages in docs/ from the real program
# under Xvfb (96 dpi): scripts/screenshots.sh [PROGRAM]. Needs a built
# program (default: build/default/tarvex) with the capture tool of its build
# (tests/window/capture_window, or $TARVEX_CAPTURE), xvfb and xdotool. Each
# picture is taken once the window has finished painting, and after a page
# change only once the new page shows.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${1:-$root/build/default/tarvex}"
capture="${TARVEX_CAPTURE:-$(dirname "$program")/tests/window/capture_window}"
export TARVEX_PROGRAM="$program" TARVEX_CAPTURE="$capture" TARVEX_DOCS="$root/docs"

for tool in xvfb-run xdotool "$capture"; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing" >&2; exit 1; }
done

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -euo pipefail
  "$TARVEX_PROGRAM" & pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  win="$(xdotool search --sync --name "^Tarvex v10$" | head -n 1)"
  xdotool windowfocus --sync "$win"
  sleep 1
  "$TARVEX_CAPTURE" "$win" "$TARVEX_DOCS/pagina-velocidad.png" --settle-ms 300
  # Ctrl+Tab moves to the next page; from the last one it wraps to the first.
  previous=velocidad
  for page in informacion ping tracert; do
    xdotool key --window "$win" ctrl+Tab
    "$TARVEX_CAPTURE" "$win" "$TARVEX_DOCS/pagina-$page.png" --settle-ms 300 \
      --changed-from "$TARVEX_DOCS/pagina-$previous.png"
    previous=$page
  done
'
echo "screenshots: written to $root/docs"
