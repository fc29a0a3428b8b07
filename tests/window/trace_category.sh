#!/usr/bin/env bash
# Trace lines are the developer's: the window started plainly writes none to
# standard error, and QT_LOGGING_RULES="quillmere.trace=true" brings them
# back through the logging category.
#   trace_category.sh PROGRAM
set -u
program=$1
err=$(mktemp)
pid=
trap 'rm -f "$err"; [[ -n $pid ]] && kill "$pid" 2>/dev/null' EXIT

# Starts the window with the given logging rules ("" for none) and ends it
# once it waits in its event loop, past everything it does at its start; with
# the trace on, once the start's trace line has come.
run() {
  local rules=$1
  if [[ -n $rules ]]; then
    QT_LOGGING_RULES=$rules "$program" 2>"$err" &
  else
    env -u QT_LOGGING_RULES "$program" 2>"$err" &
  fi
  pid=$!
  local idle=0
  # Only a broken program makes this loop run out.
  for _ in $(seq 600); do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "the window ended on its own:"
      cat "$err"
      exit 1
    fi
    if [[ $(cat "/proc/$pid/wchan" 2>/dev/null) == *poll* ]]; then
      idle=$((idle + 1))
    else
      idle=0
    fi
    if [[ -n $rules ]]; then
      grep -q 'Configure Help->View Help' "$err" && break
    elif ((idle >= 3)); then
      break
    fi
    sleep 0.05
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
}

# A trace line starts with its time stamp, or Qt's handler names the category.
stamp='^([a-z.]+: )?[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}: '

run ""
if grep -Eq "$stamp|quillmere\.trace" "$err"; then
  echo "trace lines without being asked for:"
  cat "$err"
  exit 1
fi
echo "started plainly: no trace line"

run "quillmere.trace=true"
if ! grep -Eq "^quillmere\.trace: [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}: Configure Help->View Help$" "$err"; then
  echo "the trace category brought no trace line:"
  cat "$err"
  exit 1
fi
echo "with quillmere.trace=true: the start's trace line"
