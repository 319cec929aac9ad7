# Per-namespace name files: "ip netns exec" bind-mounts /etc/netns/NS/* over
# /etc, so lab names resolve from files only and no lookup leaves the lab.
# shellcheck shell=bash

# hosts file: the first name on a line is the reverse name of its address.
lab_hosts_file() {
  local lab=$1 n=$2 i d=$LAB_DOMAIN name
  shift 2
  printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n'
  local host
  read -r host </proc/sys/kernel/hostname || host=localhost
  printf '127.0.1.1\t%s\n' "$host"
  printf '%s\tserver.%s\n' "$LAB_SERVER4" "$d"
  printf '%s\tserver.%s server6.%s\n' "$LAB_SERVER6" "$d" "$d"
  printf '%s\tclient.%s\n%s\tclient.%s\n' "198.18.0.1" "$d" "2001:db8:0:1::1" "$d"
  for ((i = 1; i <= n; i++)); do
    printf '%s\tr%d.%s\n' "198.18.$((i - 1)).2" "$i" "$d" "2001:db8:0:${i}::2" "$i" "$d"
    printf '%s\tr%d-east.%s\n' "198.18.${i}.1" "$i" "$d" "2001:db8:0:$((i + 1))::1" "$i" "$d"
  done
  printf '%s\tserver-west.%s\n' "198.18.${n}.2" "$d" "2001:db8:0:$((n + 1))::2" "$d"
  printf '%s\t%s.%s\n' "$LAB_IDN4" "$LAB_IDN_ACE_LABEL" "$d" "$LAB_IDN6" "$LAB_IDN_ACE_LABEL" "$d"
  # Names the certificate-refusal endpoints are reached by.
  printf '%s\twronghost.%s\n%s\twronghost.%s\n' "$LAB_SERVER4" "$d" "$LAB_SERVER6" "$d"
  # Names a test maps to the lab server (e.g. the program's default hosts).
  for name in "$@"; do
    printf '%s\t%s\n%s\t%s\n' "$LAB_SERVER4" "$name" "$LAB_SERVER6" "$name"
  done
}

lab_nsswitch_file() {
  # The host's own file with only the hosts line changed.
  local line seen=0
  if [[ -r /etc/nsswitch.conf ]]; then
    while IFS= read -r line || [[ -n $line ]]; do
      if [[ $line == hosts:* ]]; then line="hosts:          files" seen=1; fi
      printf '%s\n' "$line"
    done </etc/nsswitch.conf
  fi
  ((seen)) || echo 'hosts:          files'
}

# Address selection preferring IPv4, so that a name with both addresses
# gives its IPv4 address first, as its hosts line lists it.
lab_gai_file() {
  printf '%s\n' 'precedence  ::1/128       50' 'precedence  ::/0          40' \
    'precedence  2002::/16     30' 'precedence  ::/96         20' \
    'precedence  ::ffff:0:0/96 100'
}

# The client's /etc/ssl: the system store plus the lab's test CA, so that
# code using the default trust store trusts the lab without a test switch.
lab_ssl_overlay() {
  local dest=$1 pki=$2 hash ca
  cp -a /etc/ssl "$dest"
  read -r hash <"$pki/ca.hash"
  read -r -d '' ca <"$pki/ca.crt" || true
  printf '%s' "$ca" >>"$dest/certs/ca-certificates.crt"
  # The bundle for libraries that read one file, the hashed name for those
  # that look a CA up in the folder.
  printf '%s' "$ca" >"$dest/certs/tarvex-lab-ca.pem"
  printf '%s' "$ca" >"$dest/certs/$hash.0"
}

lab_names_up() {   # lab, routers, state, gai (ipv4|system), mapped names...
  local lab=$1 n=$2 state=$3 gai=$4 i ns hosts nss resolv
  shift 4
  # Written once, read back: no subshell for either text.
  lab_hosts_file "$lab" "$n" "$@" >"$state/hosts"
  lab_nsswitch_file >"$state/nsswitch.conf"
  IFS= read -r -d '' hosts <"$state/hosts" || true
  IFS= read -r -d '' nss <"$state/nsswitch.conf" || true
  # Nothing answers there: a resolver that ignores nsswitch fails at once
  # inside the lab instead of reaching a real server.
  resolv=$'nameserver 127.0.0.1\noptions timeout:1 attempts:1'
  # Each /etc/netns/NS is a link to the lab's own folder: one unlink each at
  # teardown ("ip netns exec" follows it).
  lab_nodes "$lab" "$n"
  local -a dirs=("${LAB_NSS[@]/#/$state/etc/}")
  [[ -d ${dirs[0]} ]] || mkdir -p "${dirs[@]}"
  [[ -d /etc/netns ]] || mkdir -p /etc/netns
  ln -s -t /etc/netns "${dirs[@]}"
  for ns in "${dirs[@]}"; do
    printf '%s' "$hosts" >"$ns/hosts"
    printf '%s' "$nss" >"$ns/nsswitch.conf"
    # Only over files the machine has: "ip netns exec" warns of the others.
    [[ ! -e /etc/resolv.conf ]] || printf '%s\n' "$resolv" >"$ns/resolv.conf"
  done
  if [[ $gai == ipv4 && -e /etc/gai.conf ]]; then
    lab_gai_file >"$state/etc/$lab-c/gai.conf"
  fi
}

lab_trust_up() {
  local lab=$1 state=$2
  lab_ssl_overlay "$state/etc/$lab-c/ssl" "$state/pki"
}

# --resolver silent: the client asks a name server for every name its hosts
# file lacks, and that server, at a blackholed lab address, never answers.
# Such a lookup then hangs for the resolver's own timeouts (glibc's
# defaults, 5 s x 2 attempts) before it fails; its packets end in the
# blackhole, inside the lab.
lab_resolver_silent() {   # lab, state
  local etc=$2/etc/$1-c line out=""
  [[ -e /etc/resolv.conf ]] ||
    lab_unavailable "--resolver silent: the machine has no /etc/resolv.conf to put a name server over"
  while IFS= read -r line || [[ -n $line ]]; do
    [[ $line == hosts:* ]] && line="hosts:          files dns"
    out+=$line$'\n'
  done <"$etc/nsswitch.conf"
  printf '%s' "$out" >"$etc/nsswitch.conf"
  printf 'nameserver %s\noptions timeout:5 attempts:2\n' "$LAB_BLACKHOLE4" >"$etc/resolv.conf"
}
