# Teardown of one lab, and removal of labs whose owner died without one.
# shellcheck shell=bash

lab_pid_keep() {   # state dir, name, pid
  [[ -d $1/pids ]] || mkdir -p "$1/pids"
  lab_proc_id "$3" >"$1/pids/$2" || lab_die "$2 (pid $3) is not running"
}

lab_kill_wait() {   # pid starttime ...: TERM, then KILL whatever stays
  local -a left=("$@")
  local i tries
  for ((i = 0; i < ${#left[@]}; i += 2)); do
    lab_proc_alive "${left[i]}" "${left[i + 1]}" && kill -TERM "${left[i]}" 2>/dev/null
  done
  for ((tries = 0; tries < 200; tries++)); do
    local -a still=()
    for ((i = 0; i < ${#left[@]}; i += 2)); do
      lab_proc_alive "${left[i]}" "${left[i + 1]}" && still+=("${left[i]}" "${left[i + 1]}")
    done
    ((${#still[@]})) || return 0
    left=("${still[@]}")
    ((tries == 150)) && for ((i = 0; i < ${#left[@]}; i += 2)); do
      kill -KILL "${left[i]}" 2>/dev/null
    done
    lab_pause 0.01
  done
}

lab_pid_stop() {   # state dir, name
  local f=$1/pids/$2 id
  [[ -f $f ]] || return 0
  read -r -a id <"$f" || true
  # shellcheck disable=SC2068
  lab_kill_wait ${id[@]}
  rm -f "$f"
}

# Every process still in the lab's namespaces, by PID, before they go (a
# live process keeps a namespace alive past "ip netns del").
lab_ns_kill_all() {   # namespaces...
  local pid id ns
  local -a ids=()
  for pid in $(lab_ns_pids "$@"); do
    [[ $pid == "$$" || $pid == "$BASHPID" ]] && continue
    read -r -a id < <(lab_proc_id "$pid") && ids+=("${id[@]}")
  done
  ((${#ids[@]})) && lab_kill_wait "${ids[@]}"
  return 0
}

lab_namespaces_of() {
  local f
  for f in /run/netns/"$1"-*; do [[ -e $f ]] && printf '%s\n' "${f##*/}"; done
  return 0
}

lab_down() {   # lab name, state dir (may be gone)
  local lab=$1 s=$2 f ns
  local -a ids=() id nss=()
  # Servers first, all at once, by the PIDs kept when they started.
  for f in "$s"/pids/*; do
    [[ -f $f ]] || continue
    read -r -a id <"$f" || true
    ((${#id[@]} == 2)) && ids+=("${id[@]}")
  done
  ((${#ids[@]} == 0)) || lab_kill_wait "${ids[@]}"
  lab_mark servers
  for f in /run/netns/"$lab"-*; do [[ -e $f ]] && nss+=("${f##*/}"); done
  ((${#nss[@]} == 0)) || lab_ns_kill_all "${nss[@]}"
  lab_mark "other processes"
  local batch=""
  for ns in "${nss[@]}"; do batch+="netns del $ns"$'\n'; done
  [[ -z $batch ]] || ip -force -batch - <<<"$batch" >/dev/null 2>&1 ||
    lab_say "warning: could not delete every namespace of $lab: $(lab_namespaces_of "$lab")"
  lab_mark namespaces
  local -a gone=(/etc/netns/"$lab"-*)
  [[ -n $s && -d $s ]] && gone+=("$s")
  rm -rf "${gone[@]}"
  lab_mark files
  return 0
}

# A lab whose owner is gone (killed run) is taken over by renaming its state
# folder, so that two runs starting together never reap the same lab twice.
# Every base a lab may have used is looked at: a live lab elsewhere is not
# an orphan.
lab_reap_stale() {
  local d lab owner ns age base reaper
  local -a bases=("$LAB_BASE")
  for base in /dev/shm/tarvex-labs /tmp/tarvex-labs; do
    [[ $base == "$LAB_BASE" ]] || bases+=("$base")
  done
  for base in "${bases[@]}"; do
    for d in "$base"/"$LAB_PREFIX"??????; do
      [[ -d $d ]] || continue
      lab=${d##*/}
      owner=()
      [[ -f $d/owner ]] && { read -r -a owner <"$d/owner" || true; }
      if ((${#owner[@]} == 2)); then
        lab_proc_alive "${owner[0]}" "${owner[1]}" && continue
      else
        # Being created right now, unless it has been so for a long time.
        age=$(stat -c %Y "$d" 2>/dev/null) || continue
        ((EPOCHSECONDS - age > 60)) || continue
      fi
      mv "$d" "$base/.reap-$lab-$$" 2>/dev/null || continue
      lab_say "removing stale lab $lab"
      lab_down "$lab" "$base/.reap-$lab-$$"
    done
    # A reaper that died half-way: its take-over folder carries its PID.
    for d in "$base"/.reap-"$LAB_PREFIX"??????-*; do
      [[ -d $d ]] || continue
      reaper=${d##*-}
      [[ -e /proc/$reaper ]] && continue
      lab=${d##*/.reap-} lab=${lab%-*}
      mv "$d" "$base/.reap-$lab-$$" 2>/dev/null || continue
      lab_down "$lab" "$base/.reap-$lab-$$"
    done
  done
  # Namespaces and name links left without any state.
  lab_has_state() {
    local b
    for b in "${bases[@]}"; do
      [[ -d $b/$1 ]] && return 0
      compgen -G "$b/.reap-$1-*" >/dev/null && return 0
    done
    return 1
  }
  for ns in /run/netns/"$LAB_PREFIX"??????-*; do
    [[ -e $ns ]] || continue
    ns=${ns##*/} lab=${ns%%-*}
    lab_has_state "$lab" && continue
    lab_say "removing stale namespace $ns"
    lab_ns_kill_all "$ns"
    ip netns del "$ns" 2>/dev/null || true
  done
  for d in /etc/netns/"$LAB_PREFIX"??????-*; do
    [[ -d $d || -L $d ]] || continue
    lab=${d##*/} lab=${lab%%-*}
    lab_has_state "$lab" || [[ -e /run/netns/${d##*/} ]] || rm -rf "$d"
  done
}
