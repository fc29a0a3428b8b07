#!/usr/bin/env bash
# quillmere-cli on a LAN that holds, floods and goes away: a host forging
# thousands of reader replies from addresses nobody holds (every query to them
# waits for address resolution), Ctrl-C in the middle of that, a range that
# crosses into another interface's subnet and onto a broadcast address, the
# adapter taken down mid-search, and a FIFO given as the message log.
#
# Usage: hostile_lan_test.sh BUILD-FOLDER
#
# Runs inside scripts/in-netns.sh (a private network namespace with only
# loopback), which is the PC's side. One namespace is nested in it, kept by a
# child that ends with this script, and joined by two veth pairs:
#
#   PC (this namespace)          LAN
#   pc0 10.9.0.1/16 ----------- lan0 10.9.0.2/16, readers 10.9.0.10-12,
#                                     a host forging replies from 10.9.3.232 on
#   pc1 10.9.1.1/24 ----------- lan1 10.9.1.2/24
#
# Nothing here can reach the machine's own network.
set -euo pipefail

build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
cli=$build/src/app/quillmere-cli
readersim=$build/tools/readersim/readersim
work=$build/tests/hostile

fail() { echo "FAIL: $*" >&2; exit 1; }

[[ "${QM_IN_NETNS:-}" == 1 ]] || fail "run me through scripts/in-netns.sh"
for tool in ip unshare nsenter python3 tail mkfifo; do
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

unshare --net tail --pid=$$ -f /dev/null > /dev/null 2>&1 &
lan=$!
pids+=("$lan")
for _ in $(seq 100); do
  [[ "$(readlink /proc/$lan/ns/net 2> /dev/null)" != "$(readlink /proc/self/ns/net)" ]] && break
  sleep 0.05
done
[[ "$(readlink /proc/$lan/ns/net 2> /dev/null)" != "$(readlink /proc/self/ns/net)" ]] \
  || fail "the kernel refused a nested network namespace"
in_lan() { nsenter --net=/proc/$lan/ns/net "$@"; }

ip link add pc0 type veth peer name lan0
ip link add pc1 type veth peer name lan1
ip link set lan0 netns "$lan"
ip link set lan1 netns "$lan"
ip addr add 10.9.0.1/16 dev pc0
ip addr add 10.9.1.1/24 dev pc1
ip link set pc0 up
ip link set pc1 up
in_lan ip link set lo up
in_lan ip addr add 10.9.0.2/16 dev lan0
in_lan ip addr add 10.9.1.2/24 dev lan1
for host in 10 11 12; do in_lan ip addr add 10.9.0.$host/32 dev lan0; done
in_lan ip link set lan0 up
in_lan ip link set lan1 up
# The kernel sets a veth's link running a moment after ip returns.
for _ in $(seq 100); do
  ip -o link show pc0 | grep -q "state UP" && ip -o link show pc1 | grep -q "state UP" && break
  sleep 0.05
done

sim_log=$work/readersim.log
nsenter --net=/proc/$lan/ns/net "$readersim" --readers 3 --first-ip 10.9.0.10 --verbose \
  > "$sim_log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  grep -q listening "$sim_log" && break
  sleep 0.1
done
grep -q listening "$sim_log" || { cat "$sim_log"; fail "the simulator did not start"; }

# run NAME ARGS...: quillmere-cli with ARGS; its status, standard output and
# standard error go to $work/NAME.*.
run() {
  local name=$1
  shift
  echo "== $name: quillmere-cli $*"
  set +e
  "$cli" "$@" > "$work/$name.out" 2> "$work/$name.err" < /dev/null
  echo $? > "$work/$name.rc"
  set -e
}
status() { cat "$work/$1.rc"; }
show() {
  echo "-- status $(status "$1"); standard output:" >&2
  head -c 3000 "$work/$1.out" >&2
  echo "-- standard error:" >&2
  head -c 3000 "$work/$1.err" >&2
}
expect_status() {
  [[ "$(status "$1")" == "$2" ]] || { show "$1"; fail "$1: exit status $(status "$1"), expected $2"; }
}
expect_err() {
  grep -qF -- "$2" "$work/$1.err" || { show "$1"; fail "$1: standard error lacks '$2'"; }
}
# check NAME PYTHON: runs PYTHON with `doc` the command's JSON output.
check() {
  python3 - "$work/$1.out" "$1" "$2" <<'PY' || { show "$1"; fail "$1: see above"; }
import json, sys
path, name, code = sys.argv[1:]
doc = json.load(open(path))
records = doc if isinstance(doc, list) else doc.get("records", doc.get("readers", []))
real = {r["address"]: r for r in records if r["address"] in ("10.9.0.10", "10.9.0.11", "10.9.0.12")}
exec(code)
PY
}

# --- A host forging 5,000 replies from addresses nobody holds ------------------
nsenter --net=/proc/$lan/ns/net python3 "$here/forge_replies.py" --to 10.9.0.1 \
  --network 10.9.0.0/16 --count 5000 --first 1000 > "$work/forger.log" 2>&1 &
forger=$!
pids+=("$forger")

start=$(date +%s%N)
run forged discover -a pc0 --json
echo "   took $(( ($(date +%s%N) - start) / 1000000 )) ms"
# The forged readers send no configuration: listed, and said to be incomplete.
expect_status forged 4
expect_err forged "sent no configuration"
check forged '
assert len(records) >= 5003, len(records)
assert len(real) == 3, sorted(real)
assert all(r["configuration"] is not None for r in real.values()), real
'

# --- Ctrl-C in the middle of it: what was found so far, beside the error -------
echo "== interrupted: quillmere-cli discover -a pc0 --json, SIGINT after 2 s"
"$cli" discover -a pc0 --json > "$work/interrupted.out" 2> "$work/interrupted.err" < /dev/null &
search=$!
sleep 2
kill -INT "$search"
start=$(date +%s%N)
set +e
wait "$search"
echo $? > "$work/interrupted.rc"
set -e
echo "   ended $(( ($(date +%s%N) - start) / 1000000 )) ms after SIGINT"
expect_status interrupted 130
check interrupted '
assert doc["error"]["code"] == 130, doc["error"]
assert len(real) == 3, sorted(real)
'

kill "$forger"
wait "$forger" 2> /dev/null || true

# --- A range on the adapter's side only, each address once ---------------------
# 10.9.1.0/24 routes out of pc1; 10.9.255.255 is pc0's subnet broadcast;
# 10.9.0.252-253 lies inside the first range too.
run range discover -a pc0 --no-broadcast --json --log "$work/range.log" \
  --range 10.9.0.250-10.9.2.5 --range 10.9.0.252-10.9.0.253 --range 10.9.255.254-10.9.255.255
python3 - "$work/range.log" <<'PY' || { show range; fail "range: see above"; }
import re, sys
sent = {}
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    m = re.search(r"000[01]00f6 \((\d+\.\d+\.\d+\.\d+)\)", line)
    if m:
        sent[m.group(1)] = sent.get(m.group(1), 0) + 1
assert sent, "no query was logged"
other = [a for a in sent if a.startswith("10.9.1.")]
assert not other, "asked out of another interface: %s" % other[:5]
assert "10.9.255.255" not in sent, "asked the subnet's broadcast address"
assert sent.get("10.9.0.252", 0) <= 2, "an overlapping range asked twice: %d" % sent["10.9.0.252"]
assert "10.9.2.5" in sent and "10.9.0.250" in sent and "10.9.255.254" in sent, sorted(sent)[:5]
PY

# --- The adapter taken down mid-search -----------------------------------------
echo "== unplugged: quillmere-cli discover -a pc0 --json, pc0 down after 1.5 s"
"$cli" discover -a pc0 --json > "$work/unplugged.out" 2> "$work/unplugged.err" < /dev/null &
search=$!
sleep 1.5
ip link set pc0 down
set +e
wait "$search"
echo $? > "$work/unplugged.rc"
set -e
ip link set pc0 up
expect_status unplugged 3
expect_err unplugged "went down or lost its link"
check unplugged '
assert doc["error"]["code"] == 3, doc["error"]
assert len(real) == 3, sorted(real)
'

# --- A FIFO as the message log: refused at once, never waited on ---------------
mkfifo "$work/fifo"
run fifo discover -a pc0 --log "$work/fifo"
expect_status fifo 2
expect_err fifo "not a regular file"

echo "PASS"
