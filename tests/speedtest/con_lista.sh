#!/bin/sh
# con_lista.sh DIRECCIONES lab LAB_SCRIPT [lab options] -- CMD ARGS...
#   runs CMD in a fresh lab where every host of the speed-test list resolves
#   to the lab server, which serves every path of the list (2000000 bytes).
# con_lista.sh DIRECCIONES propia RED_PROPIA -- CMD ARGS...
#   runs CMD in a namespace of its own where every host of the list but the
#   last resolves to 127.0.0.1.
# DIRECCIONES is the program that prints the list's addresses.
set -e
direcciones=$("$1") || exit 1
modo=$2
script=$3
shift 3
hosts=$(printf '%s\n' "$direcciones" | sed -E 's#^[a-z]+://([^/]+)/.*#\1#')
case $modo in
  lab)
    extra=""
    for url in $direcciones; do
      h=$(printf '%s' "$url" | sed -E 's#^[a-z]+://([^/]+)/.*#\1#')
      p=$(printf '%s' "$url" | sed -E 's#^[a-z]+://[^/]+(/.*)#\1#')
      extra="$extra --map-host $h --file $p=2000000"
    done
    # shellcheck disable=SC2086
    exec "$script" run $extra "$@"
    ;;
  propia)
    [ "$1" = "--" ] && shift
    TARVEX_NOMBRES_PRUEBA=$(printf '%s\n' "$hosts" | sed '$d' | tr '\n' ' ')
    export TARVEX_NOMBRES_PRUEBA
    exec "$script" "$@"
    ;;
esac
echo "con_lista: unknown mode $modo" >&2
exit 2
