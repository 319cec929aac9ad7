#!/bin/sh
# Runs a command on a fresh Xvfb screen (96 dpi), so that the window under
# test gets real X11 input; exit 77 (skipped) when Xvfb or xdotool is missing.
for tool in xvfb-run xauth xdotool; do
  command -v "$tool" >/dev/null || { echo "con_xvfb: $tool is not installed" >&2; exit 77; }
done
exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$@"
