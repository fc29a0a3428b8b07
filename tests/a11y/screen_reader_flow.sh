#!/usr/bin/env bash
# The window as a screen reader drives it: Xvfb, a D-Bus session with the
# AT-SPI accessibility bus, three simulated readers on loopback and the real
# window, all in this private network namespace; screen_reader_flow.py then
# does the whole flow through AT-SPI alone. A bus that does not start fails
# the test: it is never skipped.
#   screen_reader_flow.sh QUILLMERE READERSIM
set -euo pipefail
inside=0
if [[ ${1:-} == --inside-session ]]; then
  inside=1
  shift
fi
quillmere=$1
readersim=$2
here=$(cd "$(dirname "$0")" && pwd)
if [[ ${QM_IN_NETNS:-} != 1 ]]; then
  echo "not in a private network namespace (run it through scripts/in-netns.sh)"
  exit 1
fi

if ((!inside)); then
  work=$(mktemp -d)
  xvfb=""
  cleanup() {
    [[ -n $xvfb ]] && { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; }
    rm -rf "$work"
  }
  trap cleanup EXIT
  # Xvfb picks a free display itself and writes its number.
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  if [[ ! -s $work/display ]]; then
    echo "Xvfb did not start:"
    cat "$work/xvfb.log"
    exit 1
  fi
  export DISPLAY=:$(cat "$work/display")
  status=0
  dbus-run-session -- "$0" --inside-session "$quillmere" "$readersim" || status=$?
  exit "$status"
fi
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

# The accessibility bus, as a desktop session starts it.
/usr/libexec/at-spi-bus-launcher --launch-immediately &
pids+=($!)
bus=""
for _ in $(seq 100); do
  bus=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
          org.a11y.Bus.GetAddress 2>/dev/null) && [[ -n $bus ]] && break
  sleep 0.1
done
if [[ -z $bus ]]; then
  echo "the AT-SPI bus did not start (at-spi2-core: /usr/libexec/at-spi-bus-launcher)"
  exit 1
fi

"$readersim" --readers 3 --first-ip 127.0.0.2 &
pids+=($!)

# Qt offers the window to AT-SPI only when asked; a desktop's screen reader
# asks through the session, here the environment does.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$quillmere" &
window=$!
pids+=("$window")

status=0
/usr/bin/python3 "$here/screen_reader_flow.py" || status=$?
if ((status == 0)); then
  # The flow ends with File -> Exit: the window closes by itself, with 0.
  for _ in $(seq 600); do
    kill -0 "$window" 2>/dev/null || break
    sleep 0.1
  done
  window_status=0
  if kill -0 "$window" 2>/dev/null; then
    echo "the window is still open after File -> Exit"
    status=1
  else
    wait "$window" || window_status=$?
    if ((window_status != 0)); then
      echo "the window ended with status $window_status after File -> Exit"
      status=1
    fi
  fi
fi
exit "$status"
