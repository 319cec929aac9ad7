#!/bin/sh
# Runs a command in a network namespace of its own that has only loopback,
# where the speed-test host names given in TARVEX_NOMBRES_PRUEBA resolve to
# 127.0.0.1 from a hosts file and nothing else resolves. Nothing run here can
# reach any other host. Exit 77 (skipped) when the namespace cannot be had.
[ "$(id -u)" = 0 ] || { echo "red_propia: needs root" >&2; exit 77; }
command -v unshare >/dev/null && command -v ip >/dev/null || { echo "red_propia: needs unshare and ip" >&2; exit 77; }
unshare --net --mount true 2>/dev/null || { echo "red_propia: cannot make namespaces" >&2; exit 77; }
exec unshare --net --mount --propagation private sh -c '
  set -e
  dir=$(mktemp -d)
  trap "umount /etc/hosts /etc/nsswitch.conf 2>/dev/null; rm -rf \"$dir\"" EXIT
  ip link set lo up
  { echo "127.0.0.1 localhost"; for n in $TARVEX_NOMBRES_PRUEBA; do echo "127.0.0.1 $n"; done; } > "$dir/hosts"
  echo "hosts: files" > "$dir/nsswitch.conf"
  mount --bind "$dir/hosts" /etc/hosts
  mount --bind "$dir/nsswitch.conf" /etc/nsswitch.conf
  set +e
  TARVEX_RED_PROPIA=1 "$@"
  rc=$?
  exit $rc
' red_propia "$@"
