#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scripts/deps.sh
cmake --preset default
cmake --build --preset default --target tarvex

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "start: built build/default/tarvex, but there is no display to show its window on" >&2
  exit 1
fi
# Through sudo the program runs as root on the user's X display: it needs the
# user's X authority file, which sudo does not pass on unless XAUTHORITY is set.
if [ -n "${SUDO_USER:-}" ] && [ -z "${XAUTHORITY:-}" ]; then
  user_home="$(getent passwd "$SUDO_USER" | cut -d: -f6)"
  [ -f "$user_home/.Xauthority" ] && export XAUTHORITY="$user_home/.Xauthority"
fi
exec build/default/tarvex
