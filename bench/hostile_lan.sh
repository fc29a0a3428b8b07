#!/usr/bin/env bash
# What a host that floods the LAN costs the user: the real quillmere-cli and
# the real window (offscreen) on a veth pair, the PC at 10.9.0.1/16, against a
# host in another namespace that forges reader replies from addresses nobody
# holds (tests/hostile/forge_replies.py), beside three simulated readers.
#
#   bench/hostile_lan.sh BUILD_DIR [FORGED] [SIGINT_AFTER_S]   (default 5000, 3)
#
# Prints: the search's time, status and readers listed; the time from SIGINT
# to the end of a second search interrupted after SIGINT_AFTER_S seconds; and
# the peak memory of the CLI and of the window process for the same search.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
forged=${2:-5000}
after=${3:-3}
if [[ "${QM_IN_NETNS:-}" != 1 ]]; then
  exec scripts/in-netns.sh "$PWD/bench/hostile_lan.sh" "$build" "$forged" "$after"
fi
cli=$build/src/app/quillmere-cli
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
}
trap cleanup EXIT
unshare --net tail --pid=$$ -f /dev/null > /dev/null 2>&1 &
lan=$!
pids+=("$lan")
for _ in $(seq 100); do
  [[ "$(readlink /proc/$lan/ns/net)" != "$(readlink /proc/self/ns/net)" ]] && break
  sleep 0.05
done
ip link add pc0 type veth peer name lan0
ip link set lan0 netns "$lan"
ip addr add 10.9.0.1/16 dev pc0
ip link set pc0 up
nsenter --net=/proc/$lan/ns/net sh -c \
  'ip link set lo up; ip addr add 10.9.0.2/16 dev lan0; for h in 10 11 12; do ip addr add 10.9.0.$h/32 dev lan0; done; ip link set lan0 up'
for _ in $(seq 100); do ip -o link show pc0 | grep -q "state UP" && break; sleep 0.05; done
nsenter --net=/proc/$lan/ns/net "$build/tools/readersim/readersim" --readers 3 \
  --first-ip 10.9.0.10 > /dev/null 2>&1 &
pids+=($!)
# The forger's addresses go past the /16 when it sends more than it holds.
network=10.9.0.0/16
((forged > 60000)) && network=10.0.0.0/8
nsenter --net=/proc/$lan/ns/net python3 tests/hostile/forge_replies.py --to 10.9.0.1 \
  --network "$network" --count "$forged" --first 1000 --every 1 > /dev/null 2>&1 &
pids+=($!)
sleep 1

out=$(mktemp)
start=$(date +%s%N)
status=0
/usr/bin/time -f "%M" -o "$out.mem" "$cli" discover -a pc0 --json > "$out" 2> /dev/null || status=$?
end=$(date +%s%N)
listed=$(python3 -c "
import json,sys
d=json.load(open(sys.argv[1])); r=d if isinstance(d,list) else d.get('readers',[])
print(len(r), sum(x['configuration'] is not None for x in r))" "$out")
echo "CLI, $forged forged replies: status $status, listed/configured $listed," \
  "$(( (end - start) / 1000000 )) ms, peak memory $(( $(tail -n 1 "$out.mem") / 1024 )) MB"

"$cli" discover -a pc0 --json > "$out" 2> /dev/null &
search=$!
sleep "$after"
kill -INT "$search"
start=$(date +%s%N)
status=0
wait "$search" || status=$?
end=$(date +%s%N)
echo "CLI, SIGINT ${after} s into the search: status $status, ended $(( (end - start) / 1000000 )) ms after it"

if [[ -x "$build/bench/window_bench" ]]; then
  QT_QPA_PLATFORM=offscreen "$build/bench/window_bench" external 10.9.0.1 2> /dev/null | sed 's/^/window, /'
fi
rm -f "$out" "$out.mem"
