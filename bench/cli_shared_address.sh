#!/usr/bin/env bash
# The real quillmere-cli process against N simulated readers that all answer
# from one address (many MACs behind one address: a hostile or broken host),
# and against N readers at N addresses, over UDP in a private network
# namespace: how many each search lists and the CPU time the CLI spends.
# The CLI's cost must stay linear in the replies, whatever their mix.
#
#   bench/cli_shared_address.sh [BUILD_DIR] [READERS]     (default: build 8000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
readers=${2:-8000}
if [[ "${QM_IN_NETNS:-}" != 1 ]]; then
  exec scripts/in-netns.sh "$PWD/bench/cli_shared_address.sh" "$build" "$readers"
fi
run() {  # label, readersim options...
  local label=$1
  shift
  "$build/tools/readersim/readersim" --readers "$readers" --first-ip 127.0.1.1 "$@" >/dev/null &
  local simulator=$!
  sleep 0.5
  local out
  out=$(mktemp)
  local status=0
  # CPU time (user + system) and wall time of the CLI process alone.
  /usr/bin/time -f "%U %S %e" -o "$out.time" \
    "$build/src/app/quillmere-cli" discover --adapter 127.0.0.1 --json >"$out" 2>/dev/null || status=$?
  kill "$simulator" 2>/dev/null
  wait "$simulator" 2>/dev/null || true
  python3 - "$out" "$label" "$status" "$(cat "$out.time")" <<'PY'
import json, sys
records = json.load(open(sys.argv[1]))
user, system, wall = (float(x) for x in sys.argv[4].split())
print(f"{sys.argv[2]}: {len(records)} listed, exit status {sys.argv[3]}, "
      f"CPU {user + system:.2f} s, wall {wall:.2f} s")
PY
  rm -f "$out" "$out.time"
}
run "$readers MACs from $readers addresses"
run "$readers MACs from one address" --share-address
