# The lab's address plan. Link k (0..N) joins node k and node k+1, where
# node 0 is the client, nodes 1..N the routers and node N+1 the server; it
# is 198.18.k.0/24 and 2001:db8:0:(k+1)::/64 (k+1 keeps the text of every
# address canonical), the node on the client side has
# .1 / ::1, the other .2 / ::2.
# The server's service addresses sit on its loopback, so that they stay the
# same whatever the number of routers.
# shellcheck shell=bash
# (These are read by the other lab files.)
# shellcheck disable=SC2034

LAB_SERVER4=198.19.0.1
LAB_SERVER6=2001:db8:ff::1
LAB_NONAME4=198.19.0.2
LAB_NONAME6=2001:db8:ff::2
# An international name on the server, in the hosts files by its ASCII
# form, as DNS would have it: "señor" is "xn--seor-hqa".
LAB_IDN4=198.19.0.3
LAB_IDN6=2001:db8:ff::3
LAB_IDN_LABEL=señor LAB_IDN_ACE_LABEL=xn--seor-hqa
# Error makers on the last router.
LAB_UNREACH_NET4=198.19.1.0/24 LAB_UNREACH4=198.19.1.1
LAB_PROHIBIT_NET4=198.19.2.0/24 LAB_PROHIBIT4=198.19.2.1
LAB_BLACKHOLE_NET4=198.19.3.0/24 LAB_BLACKHOLE4=198.19.3.1
LAB_UNREACH_NET6=2001:db8:f1::/48 LAB_UNREACH6=2001:db8:f1::1
LAB_PROHIBIT_NET6=2001:db8:f2::/48 LAB_PROHIBIT6=2001:db8:f2::1
LAB_BLACKHOLE_NET6=2001:db8:f3::/48 LAB_BLACKHOLE6=2001:db8:f3::1

LAB_DOMAIN=lab.test
LAB_HTTP_PORT=80
LAB_HTTPS_PORT=443
LAB_IPERF_PORT=5201
# Endpoints whose certificate must be refused.
LAB_PORT_WRONGHOST=8441
LAB_PORT_EXPIRED=8442
LAB_PORT_SELFSIGNED=8443
LAB_PORT_UNKNOWNCA=8444
