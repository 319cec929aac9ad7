#!/bin/sh
# Runs a command in a network namespace of its own with only loopback up,
# its ping group range open (datagram ICMP sockets) or closed (raw ones).
# Needs root; skipped (77) otherwise.
set -eu
mode="$1"
shift
if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null; then
  echo "in_netns: needs root and unshare; skipped" >&2
  exit 77
fi
case "$mode" in
  open) range="0 2147483647" ;;
  closed) range="1 0" ;;
  *) echo "in_netns: mode must be open or closed" >&2; exit 2 ;;
esac
exec unshare --net sh -c '
  set -e
  ip link set lo up
  echo "$0" > /proc/sys/net/ipv4/ping_group_range
  exec "$@"' "$range" "$@"
