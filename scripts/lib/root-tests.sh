#!/usr/bin/env bash
# Runs, as root, the tests that need it (the network lab's, and those that
# make namespaces of their own), then gives the build tree back to the user
# who ran scripts/test.sh. Arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
# shellcheck source=scripts/lib/privileges.sh
. scripts/lib/privileges.sh
[ "$(id -u)" -eq 0 ] || { echo "root-tests: run as root" >&2; exit 1; }
rc=0
ctest --preset default "$@" || rc=$?
give_back_build_tree "$root/build/default"
exit "$rc"
