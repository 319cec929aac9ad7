#!/usr/bin/env bash
# The speed-test benchmark, as root: `sudo bench/run.sh [--quick|--smoke]`.
# Needs the tree built in build/default (or --build DIR); see bench/README.md.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ "$(id -u)" -ne 0 ]; then
  exec sudo "$here/run.sh" "$@"
fi
exec /usr/bin/python3 "$here/bench.py" "$@"
