#!/usr/bin/env bash
# Fuzz smoke run: builds the ICMP answer parser's libFuzzer target with
# clang (preset fuzz) and runs it for about a minute from its seeds.
# A crash, a sanitizer report or a broken invariant fails the step.
set -euo pipefail

root="${TARVEX_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$root"
seconds="${TARVEX_FUZZ_SECONDS:-60}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target icmp_parser_fuzzer icmp_fuzz_seeds -- -j4

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/seeds" "$work/corpus" "$work/artifacts"
build/fuzz/tests/fuzz/icmp_fuzz_seeds "$work/seeds"

echo "fuzz: icmp_parser_fuzzer for ${seconds} s from $(ls "$work/seeds" | wc -l) seeds"
if ! build/fuzz/tests/fuzz/icmp_parser_fuzzer -max_total_time="$seconds" -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "$work/seeds" \
    >"$work/log" 2>&1; then
  tail -n 60 "$work/log"
  for f in "$work/artifacts"/*; do
    [ -e "$f" ] && { echo "fuzz: crashing input $(basename "$f"):"; od -An -tx1 "$f" | head -20; }
  done
  echo "fuzz: icmp_parser_fuzzer failed" >&2
  exit 1
fi
grep -E '^stat::number_of_executed_units|^Done' "$work/log" || true
