#!/usr/bin/env bash
# Starts three simulated readers (127.0.0.2, 127.0.0.3, 127.0.0.4) and the
# tool together inside a private network namespace, so every button can be
# tried without hardware: find the adapters, choose "lo" (127.0.0.1), find the
# readers, select one and re-address it. Nothing reaches the real network.
#
#   scripts/demo.sh [BUILD_DIR]     (default: build)
#
# The window reaches the X server through its socket file in /tmp/.X11-unix,
# which the namespace shares; a display over TCP (ssh -X) cannot be reached
# from inside it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")

if [[ "${QM_IN_NETNS:-}" != 1 ]]; then
  exec scripts/in-netns.sh "$PWD/scripts/demo.sh" "$build"
fi

case "${DISPLAY:-}" in
  *:*) [[ "${DISPLAY%%:*}" == "" || "${DISPLAY%%:*}" == unix ]] ||
         echo "demo: DISPLAY=$DISPLAY is a network display, which the private namespace cannot reach" >&2 ;;
esac

"$build/tools/readersim/readersim" --readers 3 --first-ip 127.0.0.2 &
simulator=$!
trap 'kill "$simulator" 2>/dev/null; wait "$simulator" 2>/dev/null || true' EXIT

status=0
"$build/src/app/quillmere" || status=$?
exit "$status"
