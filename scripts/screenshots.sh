#!/usr/bin/env bash
# Takes the screenshots of the four pages in docs/ from the real program
# under Xvfb (96 dpi). Needs a built program (default: build/default/tarvex),
# xvfb, xdotool and ImageMagick's import.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="${1:-$root/build/default/tarvex}"
export TARVEX_PROGRAM="$program" TARVEX_DOCS="$root/docs"

for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing" >&2; exit 1; }
done

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  set -euo pipefail
  "$TARVEX_PROGRAM" & pid=$!
  trap "kill $pid 2>/dev/null || true" EXIT
  win="$(xdotool search --sync --name "^Tarvex v10$" | head -n 1)"
  xdotool windowfocus --sync "$win"
  sleep 1
  import -window "$win" "$TARVEX_DOCS/pagina-velocidad.png"
  # Ctrl+Tab moves to the next page; from the last one it wraps to the first.
  for page in informacion ping tracert; do
    xdotool key --window "$win" ctrl+Tab
    sleep 0.5
    import -window "$win" "$TARVEX_DOCS/pagina-$page.png"
  done
'
echo "screenshots: written to $root/docs"
