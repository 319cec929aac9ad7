#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it, as the user
# who runs this: through sudo, as SUDO_USER on that user's display, never as
# root. Only installing packages takes root (through sudo when needed).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# shellcheck source=scripts/lib/privileges.sh
. scripts/lib/privileges.sh

scripts/deps.sh
if root_for_another_user; then
  as_invoking_user test -w "$root" ||
    { echo "start: $(invoking_user) cannot write $root; clone it as that user" >&2; exit 1; }
  give_back_build_tree "$root/build/default"
fi
as_invoking_user cmake --preset default
as_invoking_user cmake --build --preset default --target tarvex

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "start: built build/default/tarvex, but there is no display to show its window on" >&2
  exit 1
fi
root_for_another_user || exec build/default/tarvex
as_invoking_user build/default/tarvex
