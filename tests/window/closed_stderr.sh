#!/usr/bin/env bash
# The window started with standard error closed: descriptor 2 must become
# /dev/null before anything else can land there (on a display, the X
# connection would, and the first trace line would go into it).
#   closed_stderr.sh PROGRAM
set -u
program=$1
"$program" 2>&- &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT
# Only a broken program makes this loop run out.
for _ in $(seq 600); do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "the window ended on its own"
    exit 1
  fi
  if [[ $(readlink "/proc/$pid/fd/2" 2>/dev/null) == /dev/null ]]; then
    echo "descriptor 2 is /dev/null"
    exit 0
  fi
  sleep 0.05
done
echo "descriptor 2 never became /dev/null: $(readlink "/proc/$pid/fd/2" 2>/dev/null || echo closed)"
exit 1
