# Certificates made at lab start: a test CA the client trusts, the server's
# certificate, and one certificate for each way a peer must be refused.
# shellcheck shell=bash

lab_pki_conf() {   # SAN list
  lab_text <<CNF
[ req ]
distinguished_name = dn
prompt = no
[ dn ]
CN = unused
[ ca_ext ]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[ leaf_ext ]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = $1
[ ca ]
default_ca = lab
[ lab ]
dir = .
database = ./index.txt
serial = ./serial
new_certs_dir = .
default_md = sha256
policy = any
unique_subject = no
[ any ]
commonName = supplied
CNF
}

LAB_PKI_KEY=(-newkey ec -pkeyopt ec_paramgen_curve:P-256 -noenc)

lab_pki_ca() {   # base name, subject
  openssl req -config lab.cnf -x509 "${LAB_PKI_KEY[@]}" -keyout "$1.key" -out "$1.crt" \
    -subj "$2" -days 3 -extensions ca_ext 2>>pki.err
}

lab_pki_leaf() {   # base name, issuing CA base name
  openssl req -config lab.cnf -x509 "${LAB_PKI_KEY[@]}" -keyout "$1.key" -out "$1.crt" \
    -subj "/CN=$LAB_PKI_CN" -days 2 -extensions leaf_ext -CA "$2.crt" -CAkey "$2.key" 2>>pki.err
}

# A certificate that expired long ago: "openssl ca" takes explicit dates.
lab_pki_expired() {
  : >index.txt
  echo 1000 >serial
  openssl req -config lab.cnf -new "${LAB_PKI_KEY[@]}" -keyout expired.key -out expired.csr \
    -subj "/CN=$LAB_PKI_CN" 2>>pki.err &&
    openssl ca -config lab.cnf -batch -cert ca.crt -keyfile ca.key -notext \
      -startdate 20200101000000Z -enddate 20200201000000Z -extensions leaf_ext \
      -in expired.csr -out expired.crt 2>>pki.err
}

# Arguments: the extra DNS names the server answers for.
lab_pki_up() {
  local lab=$1 d=$2 name san
  shift 2
  [[ -d $d ]] || mkdir -p "$d"
  cd "$d" || return 1
  san="DNS:server.$LAB_DOMAIN,DNS:server6.$LAB_DOMAIN"
  for name in "$@"; do san+=",DNS:$name"; done
  san+=",IP:$LAB_SERVER4,IP:$LAB_SERVER6"
  LAB_PKI_CN=server.$LAB_DOMAIN
  lab_pki_conf "$san" >lab.cnf
  local -a jobs=()
  lab_pki_ca otherca "/O=Tarvex lab/CN=Untrusted test CA $lab" && lab_pki_leaf unknownca otherca &
  jobs+=($!)
  openssl req -config lab.cnf -x509 "${LAB_PKI_KEY[@]}" -keyout selfsigned.key \
    -out selfsigned.crt -subj "/CN=$LAB_PKI_CN" -days 2 -extensions leaf_ext 2>>pki.err &
  jobs+=($!)
  lab_pki_ca ca "/O=Tarvex lab/CN=Tarvex lab test CA $lab" || return 1
  openssl x509 -hash -noout -in ca.crt >ca.hash &
  jobs+=($!)
  lab_pki_leaf server ca &
  jobs+=($!)
  lab_pki_expired || return 1
  local j
  for j in "${jobs[@]}"; do wait "$j" || return 1; done
}
