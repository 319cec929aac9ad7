#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests and runs every
# test. Tests of the network lab need root; as another user they are
# reported skipped. Extra arguments go to ctest.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scripts/deps.sh
cmake --preset default
cmake --build --preset default
ctest --preset default -j"$(nproc)" "$@"
