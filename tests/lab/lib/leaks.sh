# What a lab left behind: prints one line per leftover of the named lab.
# Only that lab's own names are looked at, so it is safe while other labs
# run alongside.
# shellcheck shell=bash

lab_leftovers() {
  local lab=$1 f pid
  for f in /run/netns/"$lab"-* /etc/netns/"$lab"-* "$LAB_BASE/$lab" "$LAB_BASE"/.reap-"$lab"-*; do
    [[ -e $f || -L $f ]] && echo "file: $f"
  done
  grep -F -- "$lab" /proc/self/mountinfo | sed 's/^/mount: /'
  # Servers name the state folder on their command line; the command and
  # whatever it started carry the lab's name in their environment.
  local -a procs
  mapfile -t procs < <(
    grep -lsaF -- "$LAB_BASE/$lab" /proc/[0-9]*/cmdline
    grep -lszxF -- "TARVEX_LAB=$lab" /proc/[0-9]*/environ
  )
  for f in "${procs[@]}"; do
    pid=${f#/proc/} pid=${pid%%/*}
    [[ $pid == "$$" || $pid == "$BASHPID" || ! -e /proc/$pid ]] && continue
    echo "process: $pid $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")"
  done
  return 0
}
