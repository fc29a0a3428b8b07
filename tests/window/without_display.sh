#!/usr/bin/env bash
# The window where no display can be opened, whatever the environment
# claims: one line on standard error saying why, status 1, never Qt's
# abort with its text about reinstalling.
#   without_display.sh PROGRAM
set -u
program=$1
err=$(mktemp)
trap 'rm -f "$err"' EXIT
fail=0

# case REASON_PATTERN ENV...: the window started with only these variables
# of the display's set.
case_() {
  local pattern=$1 status=0
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" >/dev/null 2>"$err" \
    || status=$?
  local lines
  lines=$(wc -l <"$err")
  if ((status != 1)) || ((lines != 1)) \
      || ! grep -Eq "^quillmere: the window (needs|cannot open).*${pattern}.*quillmere-cli" "$err"; then
    echo "with $*: status $status (not 1), $lines lines (not one matching '$pattern'):"
    cat "$err"
    fail=1
  fi
}

case_ 'neither DISPLAY nor WAYLAND_DISPLAY'
# An X display nobody serves (a socket in a fresh network namespace's
# abstract space, and no such file in /tmp/.X11-unix).
case_ 'no X server answers on the display :4093' DISPLAY=:4093
case_ 'DISPLAY is not set' QT_QPA_PLATFORM=xcb
case_ 'no platform "nosuch"' QT_QPA_PLATFORM=nosuch
# Wayland named, without its plugin or without a compositor.
case_ 'Wayland' QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=quillmere-test-none \
  XDG_RUNTIME_DIR="${TMPDIR:-/tmp}"
exit $fail
