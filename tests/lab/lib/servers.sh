# The server namespace's servers: nginx (HTTP, HTTPS and the endpoints with
# certificates to refuse) and iperf3. Each one's PID is kept in the state so
# that teardown stops it before its namespace goes.
# shellcheck shell=bash
# "A && B || die" is meant: die when any of A, B fails.
# shellcheck disable=SC2015

lab_files_up() {   # www dir, then URLPATH=BYTES items
  local www=$1 item path bytes
  shift
  local -a dirs=()
  [[ -d $www ]] || dirs+=("$www")
  for item in "$@"; do
    path=${item%%=*} path=${path%/*}
    [[ -z $path || -d $www$path ]] || dirs+=("$www$path")
  done
  # Readable by nginx's workers: the umask is 022.
  ((${#dirs[@]} == 0)) || mkdir -p "${dirs[@]}"
  printf 'Tarvex lab\n' >"$www/index.html"
  for item in "$@"; do
    path=${item%%=*} bytes=${item#*=}
    # Sparse: any size is made at once and costs no space.
    truncate -s "$bytes" "$www$path"
  done
}

lab_nginx_listen() {   # port, cert base
  local pki=$2
  lab_text <<CONF
  server {
    listen $LAB_SERVER4:$1 ssl;
    listen [$LAB_SERVER6]:$1 ssl;
    server_name _;
    ssl_certificate $pki.crt;
    ssl_certificate_key $pki.key;
  }
CONF
}

lab_nginx_conf() {   # state dir
  local s=$1 p=$1/pki
  lab_text <<CONF
worker_processes 2;
daemon on;
user nobody nogroup;
pid $s/nginx/nginx.pid;
error_log $s/nginx/error.log warn;
events { worker_connections 1024; }
http {
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  access_log off;
  client_body_temp_path $s/nginx/body;
  proxy_temp_path $s/nginx/proxy;
  fastcgi_temp_path $s/nginx/fastcgi;
  uwsgi_temp_path $s/nginx/uwsgi;
  scgi_temp_path $s/nginx/scgi;
  sendfile on;
  tcp_nopush on;
  keepalive_timeout 65;
  ssl_protocols TLSv1.2 TLSv1.3;
  root $s/www;
  server {
    listen $LAB_SERVER4:$LAB_HTTP_PORT default_server;
    listen [$LAB_SERVER6]:$LAB_HTTP_PORT default_server;
    listen $LAB_SERVER4:$LAB_HTTPS_PORT ssl default_server;
    listen [$LAB_SERVER6]:$LAB_HTTPS_PORT ssl default_server;
    server_name _;
    ssl_certificate $p/server.crt;
    ssl_certificate_key $p/server.key;
  }
CONF
  lab_nginx_listen "$LAB_PORT_WRONGHOST" "$p/server"
  lab_nginx_listen "$LAB_PORT_EXPIRED" "$p/expired"
  lab_nginx_listen "$LAB_PORT_SELFSIGNED" "$p/selfsigned"
  lab_nginx_listen "$LAB_PORT_UNKNOWNCA" "$p/unknownca"
  echo '}'
}

# nginx opens its listening sockets before it detaches, so it is ready when
# its start command returns; it starts in the background meanwhile.
LAB_NGINX_JOB=""
lab_nginx_start() {   # lab, state dir
  local lab=$1 s=$2
  [[ -d $s/nginx ]] || mkdir -p "$s/nginx"
  lab_nginx_conf "$s" >"$s/nginx/nginx.conf"
  lab_in "$lab-s" nginx -q -e "$s/nginx/error.log" -p "$s/nginx" -c "$s/nginx/nginx.conf" \
    </dev/null >"$s/nginx/start.log" 2>&1 &
  LAB_NGINX_JOB=$!
}

lab_nginx_wait() {   # state dir
  local s=$1 pid
  wait "$LAB_NGINX_JOB" && read -r pid 2>/dev/null <"$s/nginx/nginx.pid" ||
    lab_die "nginx did not start: $(cat "$s/nginx/start.log" "$s/nginx/error.log" 2>/dev/null)"
  lab_pid_keep "$s" nginx "$pid"
}

lab_wait_listen() {   # namespace, tcp port
  local tries
  for ((tries = 0; tries < 300; tries++)); do
    [[ -n $(lab_in "$1" ss -Hltn "sport = :$2") ]] && return 0
    lab_pause 0.01
  done
  return 1
}

lab_iperf_up() {   # lab, state dir
  local lab=$1 s=$2 ns
  ns=$lab-s
  command -v iperf3 >/dev/null || lab_missing "iperf3 missing (package iperf3)"
  [[ -s $s/iperf.pid ]] && return 0
  lab_in "$ns" iperf3 -s -D -p "$LAB_IPERF_PORT" -I "$s/iperf.pid" \
    --logfile "$s/iperf.log" </dev/null >/dev/null 2>&1 || lab_die "iperf3 did not start"
  lab_wait_listen "$ns" "$LAB_IPERF_PORT" || lab_die "iperf3 does not listen: $(cat "$s/iperf.log")"
  local pid
  read -r -d '' pid <"$s/iperf.pid" || true
  lab_pid_keep "$s" iperf "${pid//[^0-9]/}"
}

lab_iperf_down() {
  local s=$1
  lab_pid_stop "$s" iperf
  rm -f "$s/iperf.pid"
}
