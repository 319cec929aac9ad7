# The forger of ICMP answers (lab_forger.c) in the first router, started
# and stopped through "lab ctl forge".
# shellcheck shell=bash
# "A && B || die" is meant: die when any of A, B fails.
# shellcheck disable=SC2015

LAB_FORGE_SCENARIOS=(reply-from wrong-data short-data long-data quote-version quote-fragment flood)

# The forger: given by the build (TARVEX_LAB_FORGER), or built here once
# per source version when the lab runs by hand.
lab_forger_program() {
  local src=$LAB_HOME/lab_forger.c bin
  if [[ -n ${TARVEX_LAB_FORGER:-} ]]; then
    [[ -x $TARVEX_LAB_FORGER ]] || lab_die "TARVEX_LAB_FORGER=$TARVEX_LAB_FORGER is not executable"
    printf '%s' "$TARVEX_LAB_FORGER"
    return
  fi
  bin=$LAB_BASE/.bin/lab-forger-$(sha256sum "$src" | cut -c1-16)
  if [[ ! -x $bin ]]; then
    command -v cc >/dev/null || lab_missing "forge: no TARVEX_LAB_FORGER and no C compiler to build it (package gcc)"
    mkdir -p "$LAB_BASE/.bin"
    cc -O2 -Wall -pthread -o "$bin.$$" "$src" && mv "$bin.$$" "$bin" || lab_die "forge: building $src failed"
  fi
  printf '%s' "$bin"
}

# Router 1 sniffs the client's echo requests on its client-side link and
# answers them as the scenario says; a new scenario replaces the old one.
lab_forge() {   # lab, state, SCENARIO [ADDR4 ADDR6] | off
  local lab=$1 s=$2 scenario=${3:?scenario|off} prog tries pid known=0 name
  shift 3
  lab_pid_stop "$s" forger
  [[ $scenario == off ]] && return 0
  for name in "${LAB_FORGE_SCENARIOS[@]}"; do [[ $scenario == "$name" ]] && known=1; done
  ((known)) || lab_die "forge: scenario one of ${LAB_FORGE_SCENARIOS[*]}, or off; not '$scenario'"
  if [[ $scenario == reply-from ]]; then
    (($# == 2)) || lab_die "forge reply-from ADDR4 ADDR6"
  else
    (($# == 0)) || lab_die "forge $scenario takes no addresses"
  fi
  prog=$(lab_forger_program) || exit $?
  rm -f "$s/forger.ready"
  lab_in "$lab-r1" setsid "$prog" --interface west --router4 198.18.0.2 --router6 2001:db8:0:1::2 \
    --ready "$s/forger.ready" "$scenario" "$@" </dev/null >>"$s/forger.log" 2>&1 &
  for ((tries = 0; tries < 300; tries++)); do
    [[ -s $s/forger.ready ]] && break
    lab_pause 0.01
  done
  [[ -s $s/forger.ready ]] || lab_die "forge: the forger did not start: $(cat "$s/forger.log")"
  read -r pid <"$s/forger.ready"
  lab_pid_keep "$s" forger "$pid"
}
