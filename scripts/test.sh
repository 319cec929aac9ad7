#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests and runs every
# test, as the user who runs this (through sudo: SUDO_USER). Only the tests
# that need root run as root (through sudo when needed): the network lab's,
# and those a normal user gets skipped (their own namespaces); root then
# gives the build tree back. Run by root itself, everything runs in one go.
# Extra arguments go to ctest.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# shellcheck source=scripts/lib/privileges.sh
. scripts/lib/privileges.sh

scripts/deps.sh
if root_for_another_user; then
  as_invoking_user test -w "$root" ||
    { echo "test: $(invoking_user) cannot write $root; clone it as that user" >&2; exit 1; }
  give_back_build_tree "$root/build/default"
fi
as_invoking_user cmake --preset default
as_invoking_user cmake --build --preset default

jobs="$(nproc)"
if [ "$(invoking_user)" = root ]; then
  exec ctest --preset default -j"$jobs" "$@"
fi

# Test names as ctest lists them for a selection.
names_of() { as_invoking_user ctest --preset default -N "$@" | sed -n 's/^ *Test *#[0-9]*: *//p' | sort -u; }

log="$(mktemp)"
trap 'rm -f "$log"' EXIT
rc=0
as_invoking_user ctest --preset default -j"$jobs" -LE '^lab$' "$@" 2>&1 | tee "$log" || rc=$?
# For root: the lab's tests within the caller's selection, and whatever the
# user got skipped.
mapfile -t privileged < <(
  { comm -12 <(names_of "$@") <(names_of -L '^lab$')
    sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$log"; } | sort -u)
[ "${#privileged[@]}" -gt 0 ] || exit "$rc"

echo "test: ${#privileged[@]} tests need root: ${privileged[*]}"
names="$(printf '%s\n' "${privileged[@]}" | sed 's/[][\.*^$+?(){}|]/\\&/g' | paste -sd '|')"
# The selection goes last: of several -R, ctest takes the last.
as_root "$root/scripts/lib/root-tests.sh" -j"$jobs" "$@" -R "^(${names})\$" || rc=1
exit "$rc"
