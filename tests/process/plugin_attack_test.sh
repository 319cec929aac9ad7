#!/usr/bin/env bash
# The plugin attack on a copy of the real program that someone gave a file
# capability: an unprivileged user starts it with QT_PLUGIN_PATH and
# QT_QPA_GENERIC_PLUGINS naming their own plugin. The program must refuse to
# start, and the plugin's code must never run. A copy without the capability,
# started the same way, shows that the plugin is picked up at all.
#   plugin_attack_test.sh PROGRAM PLUGIN
set -euo pipefail
program="$1"
plugin="$2"
[ "$(id -u)" -eq 0 ] || { echo "SKIPPED: needs root (setcap, setpriv)"; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
install -m 755 "$program" "$work/plain"
install -m 755 "$program" "$work/capable"
setcap cap_net_raw+p "$work/capable"
getcap "$work/capable" | grep -q 'cap_net_raw[=+]p' || { echo "FAIL: setcap did not take"; exit 1; }
install -d -m 755 "$work/plugins/generic"
install -m 644 "$plugin" "$work/plugins/generic/"
install -d -m 700 -o nobody "$work/out"

# The attacker's environment, for a user without any privilege.
hostile() {
  local report="$1"
  shift
  setpriv --reuid=nobody --regid=nogroup --clear-groups --inh-caps=-all \
    env -i PATH=/usr/bin:/bin HOME="$work/out" QT_QPA_PLATFORM=offscreen \
    QT_PLUGIN_PATH="$work/plugins" QT_QPA_GENERIC_PLUGINS=hostile \
    HOSTILE_PLUGIN_REPORT="$report" timeout 60 "$@"
}

failed=0
fail() { echo "FAIL: $*"; failed=1; }

rc=0
hostile "$work/out/plain.report" "$work/plain" >"$work/plain.log" 2>&1 || rc=$?
if [ "$rc" -ne 42 ] || ! grep -qx 'ran raised=0 packet=0' "$work/out/plain.report" 2>/dev/null; then
  fail "without the capability the plugin should run and gain nothing: exit $rc, report: $(cat "$work/out/plain.report" 2>/dev/null || echo none)"
  cat "$work/plain.log"
else
  echo "ok: without the capability the plugin runs and gains nothing"
fi

rc=0
hostile "$work/out/capable.report" "$work/capable" >"$work/capable.log" 2>"$work/capable.err" || rc=$?
if [ -e "$work/out/capable.report" ]; then
  fail "the plugin ran inside the capable program: $(cat "$work/out/capable.report")"
elif [ "$rc" -eq 0 ] || [ "$rc" -eq 42 ] || [ "$rc" -eq 124 ]; then
  fail "the capable program did not refuse to start: exit $rc"
elif ! grep -q 'net.ipv4.ping_group_range' "$work/capable.err"; then
  fail "the refusal names no way out: $(cat "$work/capable.err")"
else
  echo "ok: the capable program refused (exit $rc): $(head -n 1 "$work/capable.err")"
fi
exit "$failed"
