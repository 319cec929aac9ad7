#!/usr/bin/env bash
# One short pass of the speed-test benchmark (100 Mbit/s, one run of each
# tool, a two-tick instruction count), so that it cannot rot. Fails only
# when something is broken, never on a figure. Needs build/default.
set -euo pipefail
root="${TARVEX_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
out="$(mktemp -d /tmp/tarvex-bench-smoke.XXXXXX)"
trap 'rm -rf "$out"' EXIT
rc=0
/usr/bin/python3 "$root/bench/bench.py" --smoke --build "$root/build/default" --out "$out" || rc=$?
if [ "$rc" -ne 0 ]; then
  echo "bench smoke: failed (exit $rc)" >&2
  exit 1
fi
echo "bench smoke: passed"
