#!/usr/bin/env bash
# The real quillmere-cli process changing readers among N simulated readers
# that answer at once, in a private network namespace: one set --mac, an
# apply of the whole list back unchanged (every row checked, nothing sent),
# and an apply that changes every reader; each timed from start to exit,
# with the CPU time of the CLI process alone.
#
#   bench/cli_set.sh [BUILD_DIR] [READERS]     (default: build 5000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
readers=${2:-5000}
if [[ "${QM_IN_NETNS:-}" != 1 ]]; then
  exec scripts/in-netns.sh "$PWD/bench/cli_set.sh" "$build" "$readers"
fi
cli="$build/src/app/quillmere-cli"
work=$(mktemp -d)
"$build/tools/readersim/readersim" --readers "$readers" --first-ip 127.0.1.1 >/dev/null &
simulator=$!
trap 'kill "$simulator" 2>/dev/null; wait "$simulator" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 0.5
timed() {  # label, command...
  local label=$1; shift
  local status=0
  /usr/bin/time -f "%U %S %e" -o "$work/time" "$@" >"$work/out" 2>"$work/err" || status=$?
  read -r user system wall <"$work/time"
  printf '%-44s exit %d  CPU %5.2f s  wall %6.2f s\n' "$label" "$status" \
    "$(echo "$user + $system" | bc -l)" "$wall"
}
"$cli" discover --adapter 127.0.0.1 --expect "$readers" --csv >"$work/list.csv"
mac=$(awk -F, 'NR == 2 + int('"$readers"' / 2) { print $6 }' "$work/list.csv")
timed "set --mac (one of $readers)" "$cli" set --adapter 127.0.0.1 --mac "$mac" --ip 127.0.250.1 --yes
timed "set --mac again (unchanged)" "$cli" set --adapter 127.0.0.1 --mac "$mac" --ip 127.0.250.1 --yes
"$cli" discover --adapter 127.0.0.1 --expect "$readers" --csv >"$work/list.csv"
timed "apply, $readers rows unchanged" "$cli" apply --adapter 127.0.0.1 "$work/list.csv"
grep -c ': unchanged: ' "$work/out" | sed 's/^/  rows unchanged: /'
awk -F, 'NR == 1 { print "mac,subnet_bits,gateway" } NR > 1 { print $6 ",16,127.0.0.254" }' \
  "$work/list.csv" >"$work/plan.csv"
timed "apply, $readers rows changed" "$cli" apply --adapter 127.0.0.1 "$work/plan.csv"
grep -c ': changed: ' "$work/out" | sed 's/^/  rows changed: /'
