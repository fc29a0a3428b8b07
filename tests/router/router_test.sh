#!/usr/bin/env bash
# Readers behind a real router: quillmere-cli on one subnet, simulated readers
# on another, a Linux router forwarding between them. A broadcast search does
# not cross the router; a search by address range does, and a change to a
# reader found that way goes to the reader's own address.
#
# Usage: router_test.sh BUILD-FOLDER
#
# Runs inside scripts/in-netns.sh (a private network namespace with only
# loopback), which is the PC's side here. Two namespaces are nested in it,
# each kept by a child that ends with this script, and joined by veth pairs:
#
#   PC (this namespace)   router                readers
#   pc0 10.1.0.1/24 ----- r0 10.1.0.254/24
#   10.2.0.0/24 via       r1 10.2.0.254/24 ---- rd0 10.2.0.1/24
#   10.1.0.254            forwarding on         readers 10.2.0.10-12/32,
#                                               10.2.0.50/32 (a new address)
#                                               default via 10.2.0.254
#
# Nothing here can reach the machine's own network.
set -euo pipefail

build=$(realpath "$1")
cli=$build/src/app/quillmere-cli
readersim=$build/tools/readersim/readersim
work=$build/tests/router

fail() { echo "FAIL: $*" >&2; exit 1; }

[[ "${QM_IN_NETNS:-}" == 1 ]] || fail "run me through scripts/in-netns.sh"
for tool in ip unshare nsenter python3 tail; do
  command -v "$tool" > /dev/null || fail "$tool is missing"
done
[[ -x "$cli" ]] || fail "no quillmere-cli at $cli (build it first)"
[[ -x "$readersim" ]] || fail "no readersim at $readersim (build it first)"

rm -rf "$work"
mkdir -p "$work"

pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# namespace: a new network namespace, kept by a child that ends when this
# script does (even when it is killed); prints the child's PID.
namespace() {
  unshare --net tail --pid=$$ -f /dev/null > /dev/null 2>&1 &
  echo $!
}
router=$(namespace)
pids+=("$router")
readers=$(namespace)
pids+=("$readers")
in_router() { nsenter --net=/proc/$router/ns/net "$@"; }
in_readers() { nsenter --net=/proc/$readers/ns/net "$@"; }
# The child may not have entered its namespace yet: wait until it differs
# from ours.
for pid in "$router" "$readers"; do
  for _ in $(seq 100); do
    [[ "$(readlink /proc/$pid/ns/net 2> /dev/null)" != "$(readlink /proc/self/ns/net)" ]] && break
    sleep 0.05
  done
  [[ "$(readlink /proc/$pid/ns/net 2> /dev/null)" != "$(readlink /proc/self/ns/net)" ]] \
    || fail "the kernel refused a nested network namespace"
done

ip link add pc0 type veth peer name r0
ip link add r1 type veth peer name rd0
ip link set r0 netns "$router"
ip link set r1 netns "$router"
ip link set rd0 netns "$readers"

ip addr add 10.1.0.1/24 dev pc0
ip link set pc0 up

in_router ip link set lo up
in_router ip addr add 10.1.0.254/24 dev r0
in_router ip addr add 10.2.0.254/24 dev r1
in_router ip link set r0 up
in_router ip link set r1 up
ip route add 10.2.0.0/24 via 10.1.0.254
# /proc/sys/net belongs to the namespace of the process that opens it.
in_router sh -c 'echo 1 > /proc/sys/net/ipv4/ip_forward'
[[ "$(in_router cat /proc/sys/net/ipv4/ip_forward)" == 1 ]] || fail "the router does not forward"

in_readers ip link set lo up
in_readers ip addr add 10.2.0.1/24 dev rd0
for host in 10 11 12 50; do in_readers ip addr add 10.2.0.$host/32 dev rd0; done
in_readers ip link set rd0 up
in_readers ip route add default via 10.2.0.254

# The readers, recording every datagram that reaches them.
sim_log=$work/readersim.log
# A plain command, not the function: in the background a function runs in a
# subshell of its own, and $! would be that subshell, not the simulator,
# which then outlived the test.
nsenter --net=/proc/$readers/ns/net "$readersim" --readers 3 --first-ip 10.2.0.10 --verbose \
  > "$sim_log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  grep -q listening "$sim_log" && break
  sleep 0.1
done
grep -q listening "$sim_log" || { cat "$sim_log"; fail "the simulator did not start"; }

# run NAME ARGS...: quillmere-cli with ARGS on the PC's adapter; its status,
# JSON output, standard error and datagram log go to $work/NAME.*.
run() {
  local name=$1
  shift
  echo "== $name: quillmere-cli $*"
  set +e
  "$cli" "$@" -a 10.1.0.1 --json --quiet --log "$work/$name.log" \
    > "$work/$name.json" 2> "$work/$name.err" < /dev/null
  echo $? > "$work/$name.rc"
  set -e
  touch "$work/$name.log"
}
status() { cat "$work/$1.rc"; }
show() {
  echo "-- status $(status "$1"); standard output:" >&2
  cat "$work/$1.json" >&2
  echo "-- standard error:" >&2
  cat "$work/$1.err" >&2
}
expect_status() {
  [[ "$(status "$1")" == "$2" ]] || { show "$1"; fail "$1: exit status $(status "$1"), expected $2"; }
}
# check NAME PYTHON: runs PYTHON with `doc` the command's JSON document;
# an assertion that fails names the check.
check() {
  python3 - "$work/$1.json" "$1" "$2" <<'PY' || { show "$1"; fail "$1: see above"; }
import json, sys
path, name, code = sys.argv[1:]
try:
    doc = json.load(open(path))
except ValueError as error:
    sys.exit('%s: the output is not JSON: %s' % (name, error))
try:
    exec(code, {'doc': doc})
except AssertionError as error:
    sys.exit('%s: %s' % (name, error))
PY
}
rx_count() { grep -c '^RX ' "$sim_log" || true; }
set_requests() { grep -cE '^RX .* 000000f[cd]' "$sim_log" || true; }

# (a) A broadcast search does not cross the router: no reader, and not one
# datagram reached the readers' subnet.
run broadcast discover
expect_status broadcast 4
check broadcast '
assert doc["error"]["code"] == 4 and doc["readers"] == [], \
    "readers found by broadcast through a router: %r" % doc'
(($(rx_count) == 0)) || fail "a broadcast crossed the router: $(grep '^RX ' "$sim_log" | head -3)"

# (b) The range search finds every reader, each with its extended version
# and configuration, and found only by the range.
run range discover --range 10.2.0.0/24
expect_status range 0
check range '
got = sorted(r["address"] for r in doc)
assert got == ["10.2.0.10", "10.2.0.11", "10.2.0.12"], "readers found: %r" % got
for r in doc:
    assert r.get("found_by") == "range", "%s found_by %r" % (r["address"], r.get("found_by"))
    assert r.get("extended_version") == "V1.0.4", "%s extended version %r" % (r["address"], r.get("extended_version"))
    assert isinstance(r.get("configuration"), dict), "%s has no configuration" % r["address"]'

# (c) Only a new address would go as the MAC-keyed broadcast, which cannot
# reach a reader behind a router: refused, and nothing sent.
sent=$(set_requests)
run address_only set --range 10.2.0.0/24 --reader 10.2.0.11 --ip 10.2.0.61 --yes
expect_status address_only 2
for word in router broadcast; do
  grep -qi "$word" "$work/address_only.err" "$work/address_only.json" \
    || { show address_only; fail "address_only: the refusal does not mention the $word"; }
done
grep -qE '\(->\)000000f[cd]' "$work/address_only.log" \
  && fail "address_only: a set request was sent: $(grep -E '\(->\)000000f[cd]' "$work/address_only.log")"
(($(set_requests) == sent)) || fail "address_only: a set request reached the readers"

# (d) With subnet bits and a gateway the change goes to the reader's own
# address, and the check afterwards finds it at its new one.
run readdress set --range 10.2.0.0/24 --reader 10.2.0.10 --ip 10.2.0.50 --subnet-bits 24 \
  --gateway 10.2.0.254 --yes
expect_status readdress 0
check readdress '
assert len(doc) == 1, "%d results" % len(doc)
r = doc[0]
assert r["outcome"] == "changed", "outcome %r: %s" % (r["outcome"], r.get("detail"))
assert r["after"]["ip"] == "10.2.0.50", "after %r" % r["after"]'
grep -qE '^RX .* to 10\.2\.0\.10 000000fd' "$sim_log" \
  || fail "readdress: no set-configuration request reached 10.2.0.10 by unicast"

run after discover --range 10.2.0.0/24
expect_status after 0
check after '
got = sorted(r["address"] for r in doc)
assert got == ["10.2.0.11", "10.2.0.12", "10.2.0.50"], "readers found: %r" % got
moved = [r for r in doc if r["address"] == "10.2.0.50"][0]
assert moved["found_by"] == "range", "found_by %r" % moved["found_by"]
assert moved["configuration"]["ip"] == "10.2.0.50", "configuration %r" % moved["configuration"]
assert moved["configuration"]["subnet_bits"] == 24, "configuration %r" % moved["configuration"]
assert moved["configuration"]["gateway"] == "10.2.0.254", "configuration %r" % moved["configuration"]'

# (e) A malformed range and one too large: refused before anything is sent,
# the message naming the range.
for bad in 10.2.0.300/24 10.0.0.0/8; do
  name=bad_range_${bad//[.\/]/_}
  run "$name" discover --range "$bad"
  expect_status "$name" 2
  grep -qF "$bad" "$work/$name.err" "$work/$name.json" || { show "$name"; fail "$name: the message does not name $bad"; }
  grep -q '(->)' "$work/$name.log" && fail "$name: a datagram was sent: $(head -1 "$work/$name.log")"
done

echo PASS
