#!/usr/bin/env bash
# The real quillmere-cli process against N simulated readers over UDP, in a
# private network namespace: how many readers `discover --json` lists, with
# extended version and configuration, and how long it takes.
#
#   bench/cli_discover.sh [BUILD_DIR] [READERS]     (default: build 5000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
readers=${2:-5000}
if [[ "${QM_IN_NETNS:-}" != 1 ]]; then
  exec scripts/in-netns.sh "$PWD/bench/cli_discover.sh" "$build" "$readers"
fi
"$build/tools/readersim/readersim" --readers "$readers" --first-ip 127.0.1.1 >/dev/null &
simulator=$!
trap 'kill "$simulator" 2>/dev/null; wait "$simulator" 2>/dev/null || true' EXIT
sleep 0.5
out=$(mktemp)
start=$(date +%s%N)
status=0
"$build/src/app/quillmere-cli" discover --adapter 127.0.0.1 --json >"$out" || status=$?
end=$(date +%s%N)
python3 - "$out" "$readers" "$status" "$(((end - start) / 1000000))" <<'PY'
import json, sys
records = json.load(open(sys.argv[1]))
print(f"discover --json, {sys.argv[2]} readers: {len(records)} listed, "
      f"{sum(r['extended_version'] != '' for r in records)} with extended version, "
      f"{sum(r['configuration'] is not None for r in records)} with configuration; "
      f"exit status {sys.argv[3]}, {int(sys.argv[4]) / 1000:.2f} s")
PY
rm -f "$out"
