# Namespaces, links, addresses and routes: client, N routers, server.
# shellcheck shell=bash

# The namespaces of a lab, node 0 (client) to N+1 (server), into array LAB_NSS.
lab_nodes() {
  local lab=$1 n=$2 i
  LAB_NSS=("$lab-c")
  for ((i = 1; i <= n; i++)); do LAB_NSS+=("$lab-r$i"); done
  LAB_NSS+=("$lab-s")
}

# Addresses are usable at once (no duplicate detection on a private link)
# and nothing listens to router advertisements.
LAB_SYSCTL_COMMON=(net.ipv6.conf.all.accept_dad=0 net.ipv6.conf.default.accept_dad=0
  net.ipv6.conf.all.accept_ra=0 net.ipv6.conf.default.accept_ra=0
  net.ipv6.conf.default.router_solicitations=0)
# Routers forward and answer every probe: no ICMP error rate limits.
LAB_SYSCTL_ROUTER=("${LAB_SYSCTL_COMMON[@]}" net.ipv4.ip_forward=1
  net.ipv6.conf.all.forwarding=1 net.ipv4.icmp_ratelimit=0 net.ipv6.icmp.ratelimit=0
  net.ipv4.icmp_msgs_per_sec=100000 net.ipv4.icmp_msgs_burst=100000)

lab_topology_up() {
  local lab=$1 n=$2 ping_group=$3 state=$4 i ns k batch=""
  lab_nodes "$lab" "$n"
  local -a nss=("${LAB_NSS[@]}")
  for ns in "${nss[@]}"; do batch+="netns add $ns"$'\n'; done
  # Each veth pair is made straight in its two namespaces: "east" points to
  # the server, "west" to the client, so names never collide between labs.
  # One batch for both: a process less on the way up.
  for ((k = 0; k <= n; k++)); do
    batch+="link add east netns ${nss[k]} type veth peer name west netns ${nss[k + 1]}"$'\n'
  done
  if ! ip -batch - <<<"$batch" >"$state/netns.log" 2>&1; then
    for ns in "${nss[@]}"; do
      [[ -e /run/netns/$ns ]] ||
        lab_unavailable "cannot create network namespaces (kernel or privileges): $(<"$state/netns.log")"
    done
    lab_unavailable "cannot create veth links (kernel module veth): $(<"$state/netns.log")"
  fi
  lab_mark "netns+veth"
  local -a jobs=() settings
  for ((i = 0; i <= n + 1; i++)); do
    ns=${nss[i]}
    if ((i == 0 || i == n + 1)); then
      settings=("${LAB_SYSCTL_COMMON[@]}")
    else
      settings=("${LAB_SYSCTL_ROUTER[@]}")
    fi
    if ((i == 0)); then
      if [[ $ping_group == open ]]; then
        settings+=("net.ipv4.ping_group_range=0 2147483647")
      else
        settings+=("net.ipv4.ping_group_range=1 0")
      fi
    fi
    local rules=""
    ((i == n)) && lab_error_rules rules
    lab_node_batch batch "$n" "$i"
    LAB_NODE_NFT=$rules nsenter --net="/run/netns/$ns" "$LAB_HOME/lib/node_up.sh" \
      "${settings[@]}" <<<"$batch" >"$state/node-$i.log" 2>&1 &
    jobs+=($!)
  done
  # The namespaces are set up side by side; each job waits for its links.
  for ((i = 0; i <= n + 1; i++)); do
    local rc=0
    wait "${jobs[i]}" || rc=$?
    ((rc == 3)) && lab_missing "setting up ${nss[i]}: $(<"$state/node-$i.log")"
    ((rc == 0)) || lab_die "setting up ${nss[i]} failed (status $rc): $(<"$state/node-$i.log")"
  done
}

# IPv4 unreachable and prohibit answers come from nftables, not from the
# routes alone: a route's error shares its per-source token with every other
# ICMP error, and the kernel's route error cost (a global sysctl, 1 s) then
# swallows the answer that follows a traceroute. The routes stay as the
# fallback and for IPv6, whose errors have their own (disabled) limit.
lab_error_rules() {   # into the variable named
  IFS= read -r -d '' "$1" <<NFT || true
table ip laberrors {
  chain pre {
    type filter hook prerouting priority 0; policy accept;
    ip daddr $LAB_UNREACH_NET4 reject with icmp type host-unreachable
    ip daddr $LAB_PROHIBIT_NET4 reject with icmp type admin-prohibited
  }
}
NFT
}

# The ip batch of node i: its links, addresses and routes.
lab_node_batch() {   # into the variable named, routers, node
  local -n out=$1
  local n=$2 i=$3 k
  out=""
  out+="link set lo up"$'\n'
  if ((i > 0)); then   # west side: link i-1, side 2
    out+="link set west up"$'\n'
    out+="addr add 198.18.$((i - 1)).2/24 dev west"$'\n'
    out+="addr add 2001:db8:0:${i}::2/64 dev west nodad"$'\n'
  fi
  if ((i <= n)); then  # east side: link i, side 1
    out+="link set east up"$'\n'
    out+="addr add 198.18.${i}.1/24 dev east"$'\n'
    out+="addr add 2001:db8:0:$((i + 1))::1/64 dev east nodad"$'\n'
  fi
  if ((i == 0)); then
    out+="route add default via 198.18.0.2 dev east"$'\n'
    out+="route add default via 2001:db8:0:1::2 dev east"$'\n'
  elif ((i == n + 1)); then
    out+="addr add $LAB_SERVER4/32 dev lo"$'\n'
    out+="addr add $LAB_NONAME4/32 dev lo"$'\n'
    out+="addr add $LAB_SERVER6/128 dev lo"$'\n'
    out+="addr add $LAB_NONAME6/128 dev lo"$'\n'
    out+="addr add $LAB_IDN4/32 dev lo"$'\n'
    out+="addr add $LAB_IDN6/128 dev lo"$'\n'
    out+="route add 198.18.0.0/16 via 198.18.${n}.1 dev west"$'\n'
    out+="route add 2001:db8::/48 via 2001:db8:0:$((n + 1))::1 dev west"$'\n'
  else
    for ((k = 0; k < i - 1; k++)); do
      out+="route add 198.18.$k.0/24 via 198.18.$((i - 1)).1 dev west"$'\n'
      out+="route add 2001:db8:0:$((k + 1))::/64 via 2001:db8:0:${i}::1 dev west"$'\n'
    done
    out+="route add default via 198.18.${i}.2 dev east"$'\n'
    out+="route add default via 2001:db8:0:$((i + 1))::2 dev east"$'\n'
    if ((i == n)); then
      out+="route add unreachable $LAB_UNREACH_NET4"$'\n'
      out+="route add prohibit $LAB_PROHIBIT_NET4"$'\n'
      out+="route add blackhole $LAB_BLACKHOLE_NET4"$'\n'
      out+="route add unreachable $LAB_UNREACH_NET6"$'\n'
      out+="route add prohibit $LAB_PROHIBIT_NET6"$'\n'
      out+="route add blackhole $LAB_BLACKHOLE_NET6"$'\n'
    fi
  fi
}
