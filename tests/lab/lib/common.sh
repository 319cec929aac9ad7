# Shared helpers of the lab scripts: naming, state, messages, availability.
# shellcheck shell=bash
# (Read by the other lab files.)
# shellcheck disable=SC2034

LAB_PREFIX=tl
# Parallel runs keep their state apart under one base folder, so that a run
# can find and remove the labs of runs that died before tearing down.
# On tmpfs when there is one that allows programs: made and removed in
# memory, a lab's files cost no disk journal (test files are sparse).
lab_default_base() {
  local dev mnt fs opts rest
  while read -r dev mnt fs opts rest; do
    if [[ $mnt == /dev/shm && $fs == tmpfs && ,$opts, != *,noexec,* && -w /dev/shm ]]; then
      LAB_BASE=/dev/shm/tarvex-labs
      return
    fi
  done </proc/mounts
  LAB_BASE=/tmp/tarvex-labs
}
if [[ -n ${TARVEX_LAB_STATE_BASE:-} ]]; then
  LAB_BASE=$TARVEX_LAB_STATE_BASE
else
  lab_default_base
fi

# A here-document's text on stdout without a "cat" process.
lab_text() { local t; IFS= read -r -d '' t || true; printf '%s' "$t"; }

# With TARVEX_LAB_TIMING=1, the time each phase took.
LAB_MARKS="" LAB_MARK_T=$EPOCHREALTIME
lab_mark() {
  [[ ${TARVEX_LAB_TIMING:-0} == 1 ]] || return 0
  local now=$EPOCHREALTIME
  LAB_MARKS+="$1 $(( (${now/./} - ${LAB_MARK_T/./}) / 1000 ))ms "
  LAB_MARK_T=$now
}

lab_say() { printf 'lab: %s\n' "$*" >&2; }
lab_die() { lab_say "error: $*"; exit 1; }

# The lab cannot be had here: a skip (77) unless the caller insists on it.
lab_unavailable() {
  if [[ ${TARVEX_REQUIRE_LAB:-0} == 1 ]]; then
    lab_say "error: the lab is required (TARVEX_REQUIRE_LAB=1) but unavailable: $*"
    exit 1
  fi
  lab_say "skipped: lab unavailable: $*"
  exit 77
}

lab_dir() { printf '%s/%s' "$LAB_BASE" "$1"; }

# A process identity that survives PID reuse: pid plus its start time.
lab_proc_id() {
  local pid=$1 stat
  read -r stat 2>/dev/null <"/proc/$pid/stat" || return 1
  stat=${stat##*) }
  # Field 22 of stat is the start time; after "comm)" it is field 20.
  # shellcheck disable=SC2086
  set -- $stat
  printf '%s %s\n' "$pid" "${20}"
}

lab_proc_alive() {   # pid starttime
  local pid=$1 start=$2 stat
  read -r stat 2>/dev/null <"/proc/$pid/stat" || return 1
  stat=${stat##*) }
  # shellcheck disable=SC2086
  set -- $stat
  # A zombie has exited: only its parent's wait is missing.
  [[ ${20} == "$start" && $1 != Z ]]
}

# Sleeps without starting a process (a fork costs tens of ms on a busy box).
LAB_PAUSE_FD=""
lab_pause() {
  [[ -n $LAB_PAUSE_FD ]] || exec {LAB_PAUSE_FD}<> <(:)
  read -rt "$1" -u "$LAB_PAUSE_FD" || true
}

lab_need_cmds() {   # each argument "command:package"
  local missing=() item
  for item in "$@"; do
    command -v "${item%%:*}" >/dev/null 2>&1 || missing+=("${item%%:*} (package ${item#*:})")
  done
  ((${#missing[@]} == 0)) || lab_unavailable "missing commands: ${missing[*]}"
}

lab_check_base() {
  ((EUID == 0)) || lab_unavailable "needs root (network namespaces, nftables, tc)"
  lab_need_cmds ip:iproute2 nft:nftables nginx:nginx-light openssl:openssl \
    nsenter:util-linux
}

# Runs a command in a lab namespace without the /etc overlay and /sys
# remount of "ip netns exec": enough for sysctl, nft and tc.
lab_in() { local ns=$1; shift; nsenter --net="/run/netns/$ns" "$@"; }

# Every process whose network namespace is the named one (no "ip netns pids":
# bash's -ef compares the namespace files without a process).
# A tool or kernel feature a condition needs is missing: while the lab comes
# up this means the lab asked for cannot be had (skip); later, in "lab ctl",
# the command fails.
LAB_STARTING=0
lab_missing() {
  ((LAB_STARTING)) && lab_unavailable "$*"
  lab_die "$*"
}

lab_ns_pids() {   # namespaces...
  local f pid ns
  (($#)) || return 0
  for f in /proc/[0-9]*/ns/net; do
    for ns in "$@"; do
      [[ $f -ef /run/netns/$ns ]] || continue
      pid=${f#/proc/} pid=${pid%%/*}
      printf '%s\n' "$pid"
      break
    done
  done
}
