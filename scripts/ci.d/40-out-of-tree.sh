#!/usr/bin/env bash
# Out-of-tree build, as packagers and IDEs make it: configure into a folder
# that shares no path component with the source tree, build the program and
# the window tests there, and run those tests.
set -euo pipefail

root="${TARVEX_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
first="${root#/}"; first="/${first%%/*}"
base=""
for candidate in /tmp /var/tmp "${HOME:-/root}"; do
  [ "$candidate" = "$first" ] || [ "${candidate#"$first"/}" != "$candidate" ] && continue
  [ -d "$candidate" ] && [ -w "$candidate" ] && { base="$candidate"; break; }
done
[ -n "$base" ] || { echo "out-of-tree: no writable folder outside $first" >&2; exit 1; }

build="$(mktemp -d "$base/tarvex-out-of-tree.XXXXXX")"
trap 'rm -rf "$build"' EXIT
echo "out-of-tree: $root -> $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/configure.log" ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target tarvex window_test -- -j4
ctest --test-dir "$build" -R '^window$' --output-on-failure
echo "out-of-tree: passed"
