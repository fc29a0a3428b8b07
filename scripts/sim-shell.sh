#!/usr/bin/env bash
# Starts simulated readers in a private network namespace and runs a shell
# (or the command given after --) in that same namespace, with the build's
# programs on the PATH: quillmere-cli and quillmere find the readers on the
# loopback adapter, and nothing reaches the real network. The readers stop
# when the shell or the command ends; its exit status is this script's.
#
#   scripts/sim-shell.sh [READERSIM OPTION]... [-- COMMAND [ARG]...]
#
# The options go to readersim as they are (none: three readers, 127.0.0.2 to
# 127.0.0.4, MACs 02-51-4D-00-00-01 to -03). Its output goes to the file named
# by $QM_SIM_LOG. The programs are taken from build/ in the source folder, or
# from the build folder QM_BUILD_DIR names.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${QM_BUILD_DIR:-$root/build}

if [[ "${QM_IN_NETNS:-}" != 1 ]]; then
  exec "$here/in-netns.sh" "$here/sim-shell.sh" "$@"
fi

options=()
while (($#)) && [[ "$1" != -- ]]; do
  options+=("$1")
  shift
done
(($#)) && shift
command=("$@")
((${#command[@]})) || command=("${SHELL:-bash}")

readersim=$build/tools/readersim/readersim
if [[ ! -x "$readersim" ]]; then
  echo "sim-shell: $readersim is missing: build first (bash scripts/run.sh, or cmake --build ${build#"$PWD"/})" >&2
  exit 2
fi
build=$(cd "$build" && pwd)
for dir in src/app tools/readersim tools/screenshot bench; do
  PATH=$build/$dir:$PATH
done
export PATH

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmere-sim.XXXXXX")
export QM_SIM_LOG=$work/readersim.log
"$readersim" "${options[@]}" > "$QM_SIM_LOG" 2>&1 &
simulator=$!
stop() {
  kill "$simulator" 2> /dev/null || true
  wait "$simulator" 2> /dev/null || true
  rm -rf "$work"
}
trap stop EXIT

# Listening, or ended with its message (a bad option, the port taken).
for _ in $(seq 100); do
  grep -q listening "$QM_SIM_LOG" && break
  kill -0 "$simulator" 2> /dev/null || break
  sleep 0.05
done
if ! grep -q listening "$QM_SIM_LOG"; then
  cat "$QM_SIM_LOG" >&2
  status=1
  wait "$simulator" || status=$?
  exit "$status"
fi
if [[ -t 0 ]]; then
  echo "sim-shell: $(head -n 1 "$QM_SIM_LOG"); quillmere-cli and quillmere on the PATH, adapter lo; exit to stop" >&2
fi

status=0
"${command[@]}" || status=$?
exit "$status"
