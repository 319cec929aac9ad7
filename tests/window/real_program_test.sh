#!/usr/bin/env bash
# real_program_test.sh PROGRAM CLOSER [DPI [wm]]
# Starts the real program under Xvfb with the screen at DPI (96 by default;
# set as desktops set it, Xft.dpi) and, given "wm", under a window manager
# (openbox). Checks that its client area is the layout's 1280 x 656 at 144
# dpi scaled by DPI / 144 to the nearest pixel, fixed in size, that its frame
# (title bar included) is centred on the work area, and that it has the
# program's icon; then closes it as a window manager would and expects the
# program to end at once with exit code 0.
set -euo pipefail

export TARVEX_PROGRAM="$1" TARVEX_CLOSER="$2" TARVEX_DPI="${3:-96}" TARVEX_WM="${4:-}"
tools=(xvfb-run xauth xdotool xwininfo xprop xrdb)
[ -n "$TARVEX_WM" ] && tools+=(openbox)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done

# The inner script leaves this file at its very end, so a script cut short
# (a stray quote ends it early) cannot pass as a success.
export TARVEX_DONE="$(mktemp -u)"
trap 'rm -f "$TARVEX_DONE"' EXIT
# -noreset: the screen keeps its resources (Xft.dpi) while no client is connected.
xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp -noreset" bash -c '
  set -uo pipefail
  pid="" wm=""
  stop() {
    [ -z "$pid" ] || kill "$pid" 2>/dev/null
    [ -z "$wm" ] || kill "$wm" 2>/dev/null
    return 0
  }
  fail() { echo "FAIL: $*"; stop; exit 1; }
  # The dpi of the screen first, as a desktop session sets it before its window
  # manager starts: the height of its title bar then follows it every time.
  echo "Xft.dpi: $TARVEX_DPI" | xrdb -merge || fail "xrdb"
  if [ -n "$TARVEX_WM" ]; then
    openbox --sm-disable >/dev/null 2>&1 & wm=$!
    for _ in $(seq 1 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
      sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || fail "the window manager did not start"
  fi

  "$TARVEX_PROGRAM" & pid=$!
  win="$(timeout 30 xdotool search --sync --onlyvisible --name "^Tarvex v10$" | head -n 1)" || true
  [ -n "$win" ] || fail "no window named \"Tarvex v10\" appeared"

  # Place and size once the window manager has framed and placed the window.
  geometry() { xwininfo -id "$win" | sed -n "s/^ *\(Absolute upper-left [XY]\|Width\|Height\): *//p" | tr "\n" " "; }
  last="" now="$(geometry)"
  for _ in $(seq 1 30); do
    [ "$now" = "$last" ] && break
    sleep 0.3; last="$now"; now="$(geometry)"
  done
  read -r x y width height <<<"$now"
  want_w=$(( (1280 * TARVEX_DPI + 72) / 144 )) want_h=$(( (656 * TARVEX_DPI + 72) / 144 ))
  echo "window $win at $TARVEX_DPI dpi: ${width}x${height} at $x,$y"
  [ "$width" = "$want_w" ] && [ "$height" = "$want_h" ] || fail "size ${width}x${height}, expected ${want_w}x${want_h}"

  hints="$(xprop -id "$win" WM_NORMAL_HINTS)"
  grep -q "minimum size: $want_w by $want_h" <<<"$hints" || fail "minimum size not fixed: $hints"
  grep -q "maximum size: $want_w by $want_h" <<<"$hints" || fail "maximum size not fixed: $hints"

  # Frame: _NET_FRAME_EXTENTS is left, right, top, bottom; none without a
  # window manager. Work area: the desktop less panels, else the screen.
  left=0 right=0 top=0 bottom=0
  if [ -n "$TARVEX_WM" ]; then
    read -r left right top bottom < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed -n "s/.* = //p" | tr -d ,)
    [ "${top:-0}" -gt 0 ] || fail "the window manager gave no title bar: extents ${left:-?} ${right:-?} ${top:-?} ${bottom:-?}"
  fi
  read -r ax ay aw ah < <(xprop -root _NET_WORKAREA 2>/dev/null | sed -n "s/.* = //p" | tr -d , | cut -d" " -f1-4)
  [ -n "${ah:-}" ] || { ax=0 ay=0 aw=1920 ah=1200; }
  fx=$(( x - left )) fy=$(( y - top )) fw=$(( width + left + right )) fh=$(( height + top + bottom ))
  gap_l=$(( fx - ax )) gap_r=$(( ax + aw - fx - fw )) gap_t=$(( fy - ay )) gap_b=$(( ay + ah - fy - fh ))
  echo "frame ${fw}x${fh} at $fx,$fy in work area ${aw}x${ah} at $ax,$ay: gaps left $gap_l right $gap_r top $gap_t bottom $gap_b"
  [ $(( gap_l - gap_r )) -ge -1 ] && [ $(( gap_l - gap_r )) -le 1 ] || fail "frame not centred across"
  [ $(( gap_t - gap_b )) -ge -1 ] && [ $(( gap_t - gap_b )) -le 1 ] || fail "frame not centred up and down"

  # Read whole first: grep -q leaving early would fail xprop (pipefail).
  icon="$(xprop -id "$win" _NET_WM_ICON)"
  grep -q "^_NET_WM_ICON(CARDINAL) = " <<<"$icon" || fail "window has no icon"

  "$TARVEX_CLOSER" "$win" || fail "could not send the close request"
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "still running 10 s after the close"
  wait "$pid"; rc=$?; pid=""
  [ "$rc" = 0 ] || fail "exit code $rc"
  echo "closed, exit code 0"
  stop
  : >"$TARVEX_DONE"
' || exit
[ -e "$TARVEX_DONE" ] || { echo "FAIL: the checks did not run to their end"; exit 1; }
