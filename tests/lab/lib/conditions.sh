# Link conditions set at start or later through "lab ctl": download rate,
# added latency, routers silent for time-exceeded.
# shellcheck shell=bash
# "A && B || die" is meant: die when any of A, B fails.
# shellcheck disable=SC2015

lab_router_count() { local n; read -r n <"$1/routers"; printf %s "$n"; }

# Shaping the first router's egress towards the client shapes the download.
lab_rate() {   # lab, state, MBIT|off
  local ns=$1-r1 s=$2
  if [[ $3 == off ]]; then
    lab_in "$ns" tc qdisc del dev west root 2>/dev/null || true
    rm -f "$s/rate"
    return 0
  fi
  [[ $3 =~ ^[0-9]+([.][0-9]+)?$ ]] || lab_die "rate: not a number of Mbit/s: $3"
  command -v tc >/dev/null || lab_missing "tc missing (package iproute2)"
  local class="class replace dev west parent 1: classid 1:1 htb rate ${3}mbit quantum 60000"
  if [[ -f $s/rate ]]; then
    # Shaped already: only the class changes (HTB cannot replace itself).
    # shellcheck disable=SC2086  # the class parameters are a list of words
    lab_in "$ns" tc $class || lab_die "rate: cannot change the rate to $3 Mbit/s"
  else
    printf '%s\n' "qdisc replace dev west root handle 1: htb default 1" "$class" |
      lab_in "$ns" tc -batch - || lab_missing "rate: cannot shape with htb (kernel module sch_htb)"
  fi
  printf '%s\n' "$3" >"$s/rate"
}

lab_delay_source() { printf '%s/lab_delay.c' "$LAB_HOME"; }

# The delay program: given by the build (TARVEX_LAB_DELAY), or built here
# once per source version when the lab runs by hand.
lab_delay_program() {
  local src bin
  if [[ -n ${TARVEX_LAB_DELAY:-} ]]; then
    [[ -x $TARVEX_LAB_DELAY ]] || lab_die "TARVEX_LAB_DELAY=$TARVEX_LAB_DELAY is not executable"
    printf '%s' "$TARVEX_LAB_DELAY"
    return
  fi
  src=$(lab_delay_source)
  bin=$LAB_BASE/.bin/lab-delay-$(sha256sum "$src" | cut -c1-16)
  if [[ ! -x $bin ]]; then
    command -v cc >/dev/null || lab_missing "delay: no TARVEX_LAB_DELAY and no C compiler to build it (package gcc)"
    pkg-config --exists libnetfilter_queue 2>/dev/null ||
      lab_missing "delay: libnetfilter_queue missing (package libnetfilter-queue-dev)"
    mkdir -p "$LAB_BASE/.bin"
    # shellcheck disable=SC2046
    cc -O2 -Wall -o "$bin.$$" "$src" $(pkg-config --cflags --libs libnetfilter_queue) &&
      mv "$bin.$$" "$bin" || lab_die "delay: building $src failed"
  fi
  printf '%s' "$bin"
}

# Every packet the first router sends towards the client (forwarded or its
# own ICMP answers) waits in a netfilter queue: each round trip gains D ms.
lab_delay() {   # lab, state, MS|off
  local lab=$1 s=$2 ms=$3 ns prog tries
  ns=$lab-r1
  if [[ $ms == off || $ms == 0 ]]; then
    [[ -f $s/pids/delay ]] && lab_delay_rules "$ns" off 2>/dev/null
    lab_pid_stop "$s" delay
    return 0
  fi
  [[ $ms =~ ^[0-9]+$ ]] || lab_die "delay: not a number of milliseconds: $ms"
  command -v iptables-restore >/dev/null && command -v ip6tables-restore >/dev/null ||
    lab_missing "delay: iptables-restore/ip6tables-restore missing (package iptables)"
  printf "%s\n" "$ms" >"$s/delay_ms"
  if [[ -f $s/pids/delay ]]; then
    local -a id
    read -r -a id <"$s/pids/delay" || true
    if lab_proc_alive "${id[@]}"; then
      kill -HUP "${id[0]}"
      return 0
    fi
  fi
  prog=$(lab_delay_program) || exit $?
  rm -f "$s/delay.ready"
  lab_in "$ns" setsid "$prog" --queue 0 --delay-file "$s/delay_ms" \
    --ready "$s/delay.ready" </dev/null >>"$s/delay.log" 2>&1 &
  for ((tries = 0; tries < 300; tries++)); do
    [[ -s $s/delay.ready ]] && break
    lab_pause 0.01
  done
  [[ -s $s/delay.ready ]] || lab_missing "delay program did not start (nfnetlink_queue?): $(cat "$s/delay.log")"
  local pid
  read -r pid <"$s/delay.ready"
  lab_pid_keep "$s" delay "$pid"
  lab_delay_rules "$ns" on
}

# The queue rules, by iptables: its NFQUEUE target is the one this kind of
# kernel has (nftables' own queue statement may be left out of the build).
# The router's mangle table is the lab's alone, so each change rewrites it
# whole. Neighbour discovery passes at once, so that even the first packet
# to a new neighbour gains D ms and no more.
lab_delay_rules() {   # namespace, on|off
  local ns=$1 q="-A POSTROUTING -o west -j NFQUEUE --queue-num 0"
  local nd="-A POSTROUTING -o west -p ipv6-icmp --icmpv6-type"
  local -a rules4=("*mangle") rules6=("*mangle")
  if [[ $2 == on ]]; then
    rules4+=("$q")
    rules6+=("$nd neighbour-solicitation -j ACCEPT" "$nd neighbour-advertisement -j ACCEPT" "$q")
  fi
  rules4+=(COMMIT) rules6+=(COMMIT)
  printf '%s\n' "${rules4[@]}" | lab_in "$ns" iptables-restore -w &&
    printf '%s\n' "${rules6[@]}" | lab_in "$ns" ip6tables-restore -w ||
    { [[ $2 == off ]] || lab_missing "delay: iptables refused the NFQUEUE rules (xt_NFQUEUE?)"; }
}

# Router N drops its own time-exceeded answers (both families).
lab_silence() {   # lab, state, N, on|off
  local lab=$1 s=$2 r=$3 ns
  [[ $r =~ ^[0-9]+$ ]] && ((r >= 1 && r <= $(lab_router_count "$s"))) ||
    lab_die "silence: no router $r"
  ns=$lab-r$r
  case $4 in
    on) lab_in "$ns" nft -f - <<NFT || lab_die "silence: nftables rule refused"
table inet labsilence
delete table inet labsilence
table inet labsilence {
  chain out {
    type filter hook output priority 0; policy accept;
    icmp type time-exceeded drop
    icmpv6 type time-exceeded drop
  }
}
NFT
    ;;
    off) lab_in "$ns" nft delete table inet labsilence 2>/dev/null || true ;;
    *) lab_die "silence: on or off, not '$4'" ;;
  esac
}
