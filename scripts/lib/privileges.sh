# shellcheck shell=bash
# Sourced by the scripts: whom they work for, and how they become root for
# the few steps that need it (installing packages, the network lab of the
# tests). Everything else, building and running the program included, runs
# as the invoking user: through sudo that is SUDO_USER, never root.

# The user the scripts work for.
invoking_user() {
  if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ] &&
     id -u -- "$SUDO_USER" >/dev/null 2>&1; then
    printf '%s\n' "$SUDO_USER"
  else
    id -un
  fi
}

# True when root works for another user (the scripts were run through sudo).
root_for_another_user() {
  [ "$(id -u)" -eq 0 ] && [ "$(invoking_user)" != "$(id -un)" ]
}

# CMD as the invoking user. Through sudo, runuser gives back that user's
# identity, HOME and session folder; DISPLAY and XAUTHORITY, which sudo
# keeps, pass on, so a window opens on that user's display.
as_invoking_user() {
  if root_for_another_user; then
    local user uid
    user="$(invoking_user)"
    uid="$(id -u -- "$user")"
    if [ -d "/run/user/$uid" ]; then
      runuser -u "$user" -- env XDG_RUNTIME_DIR="/run/user/$uid" "$@"
    else
      runuser -u "$user" -- "$@"
    fi
  else
    "$@"
  fi
}

# CMD as root: as it is when already root, else through sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo -- "$@"
  else
    echo "$(basename "$0"): '$1' needs root, and sudo is not installed: run this as root" >&2
    return 1
  fi
}

# Gives the invoking user back whatever root left in the build tree (CTest's
# records, files written by tests that ran as root, an older build made as
# root), so that user's next build and test run work. Run as root.
give_back_build_tree() {
  local tree="$1" user
  user="$(invoking_user)"
  [ "$user" != root ] && [ -d "$tree" ] || return 0
  find "$tree" -xdev -uid 0 -exec chown -h -- "$user:" {} +
}
