#!/usr/bin/env bash
# Trace lines are the developer's: the window started plainly writes none to
# standard error, and QT_LOGGING_RULES="quillmere.trace=true" brings them
# back through the logging category. Each run ends on a line the window
# writes after its start, never after a while.
#   trace_category.sh PROGRAM
set -u
program=$1
err=$(mktemp)
pid=
trap 'rm -f "$err"; [[ -n $pid ]] && kill "$pid" 2>/dev/null' EXIT

# Once the window is shown, past everything it does at its start (its start's
# trace line included), the offscreen platform says on standard error that it
# cannot propagate size hints: the line that proves the window had its chance
# to write a trace line, and that comes in both runs.
shown='^This plugin does not support propagateSizeHints\(\)$'

# Starts the window with the given logging rules ("" for none) and ends it
# once it is shown.
run() {
  local rules=$1
  if [[ -n $rules ]]; then
    QT_LOGGING_RULES=$rules "$program" 2>"$err" &
  else
    env -u QT_LOGGING_RULES "$program" 2>"$err" &
  fi
  pid=$!
  local seen=
  # Only a broken program makes this loop run out.
  for _ in $(seq 600); do
    if grep -Eq "$shown" "$err"; then
      seen=1
      break
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "the window ended on its own:"
      cat "$err"
      exit 1
    fi
    sleep 0.05
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
  if [[ -z $seen ]]; then
    echo "the window never said it was shown:"
    cat "$err"
    exit 1
  fi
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
# The start's trace line comes before the line the plain run waited for, so
# that run ended after the point where a trace line would have been written.
first_trace=$(grep -n -m1 'Configure Help->View Help' "$err" | cut -d: -f1)
first_shown=$(grep -En -m1 "$shown" "$err" | cut -d: -f1)
if ((first_trace >= first_shown)); then
  echo "the start's trace line came after the window was shown:"
  cat "$err"
  exit 1
fi
echo "with quillmere.trace=true: the start's trace line, before the window is shown"
