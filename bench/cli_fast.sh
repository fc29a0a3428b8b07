#!/usr/bin/env bash
# The real quillmere-cli process against readers that answer at once, in a
# private network namespace: set --mac end to end, apply of 100 rows, and
# discover --expect 5000 with 5,000 readers, each timed from start to exit.
#
#   bench/cli_fast.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
if [[ "${QM_IN_NETNS:-}" != 1 ]]; then
  exec scripts/in-netns.sh "$PWD/bench/cli_fast.sh" "$build"
fi
cli="$build/src/app/quillmere-cli"
sim="$build/tools/readersim/readersim"
work=$(mktemp -d)
simulator=
stop() { [[ -n "$simulator" ]] && kill "$simulator" 2>/dev/null && wait "$simulator" 2>/dev/null || true; }
trap 'stop; rm -rf "$work"' EXIT
start_sim() { stop; "$sim" --readers "$1" >/dev/null & simulator=$!; sleep 0.5; }
timed() {  # label, command...
  local label=$1; shift
  local start end status=0
  start=$(date +%s%N)
  "$@" >"$work/out" 2>"$work/err" || status=$?
  end=$(date +%s%N)
  printf '%-40s exit %d  %6.2f s\n' "$label" "$status" "$(echo "($end - $start) / 1000000000" | bc -l)"
}

start_sim 5
timed "set --mac (5 readers)" "$cli" set --mac 02-51-4D-00-00-03 --ip 127.0.3.3 --yes
timed "set --mac again (unchanged)" "$cli" set --mac 02-51-4D-00-00-03 --ip 127.0.3.3 --yes

start_sim 100
{
  echo "mac,ip,subnet_bits"
  for i in $(seq 1 100); do printf '02-51-4D-00-00-%02X,127.0.9.%d,24\n' "$i" "$i"; done
} >"$work/plan.csv"
timed "apply, 100 rows" "$cli" apply "$work/plan.csv"
timed "apply, 100 rows again (unchanged)" "$cli" apply "$work/plan.csv"
grep -c ': changed: \|: unchanged: ' "$work/out" | sed 's/^/  rows reported: /'

start_sim 5000
timed "discover --expect 5000 --json" "$cli" discover --expect 5000 --json
python3 - "$work/out" <<'PY'
import json, sys
records = json.load(open(sys.argv[1]))
complete = sum(r["configuration"] is not None and r["extended_version"] is not None for r in records)
print(f"  listed {len(records)}, complete (extended version and configuration) {complete}")
PY
timed "discover (full schedule), 5000 readers" "$cli" discover --json
