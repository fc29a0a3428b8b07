#!/usr/bin/env bash
# The window's own command line, with no display at all: --help and
# --version print and exit 0, bad usage prints the usage on standard error
# and exits 2; none of them gets as far as wanting a display.
#   command_line.sh PROGRAM VERSION
set -u
program=$1
version=$2
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
fail=0

# run EXPECTED_STATUS ARGS...: runs the window without any display.
run() {
  local expected=$1 status=0
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" >"$out" 2>"$err" || status=$?
  if ((status != expected)); then
    echo "quillmere $*: status $status, not $expected; standard error:"
    cat "$err"
    fail=1
  fi
}
# expect FILE PATTERN WHAT: FILE holds a line matching PATTERN.
expect() {
  grep -Eq -- "$2" "$1" || { echo "$3: no line matches '$2' in:"; cat "$1"; fail=1; }
}
empty() {
  [[ ! -s $1 ]] || { echo "$2 is not empty:"; cat "$1"; fail=1; }
}

for option in --help -h --help-all; do
  run 0 "$option"
  expect "$out" '^Usage: .*quillmere \[options\]$' "quillmere $option"
  expect "$out" '^ *-v, --version +Displays version information\.$' "quillmere $option"
  expect "$out" 'quillmere-cli does the same without a display' "quillmere $option"
  # Qt's own options are taken but not listed.
  if grep -q -- '-platform' "$out"; then echo "--help lists Qt's own options"; fail=1; fi
  empty "$err" "standard error of quillmere $option"
done

for option in --version -v; do
  run 0 "$option"
  [[ $(cat "$out") == "quillmere $version" ]] ||
    { echo "quillmere $option printed '$(cat "$out")', not 'quillmere $version'"; fail=1; }
  empty "$err" "standard error of quillmere $option"
done

# Bad usage: status 2, the reason and the usage on standard error, nothing
# on standard output.
declare -A reasons=(
  [--frobnicate]="Unknown option 'frobnicate'"
  [readers.csv]="unexpected argument 'readers.csv'"
  [-platform]="Missing value after '-platform'"
)
for argument in "${!reasons[@]}"; do
  run 2 "$argument"
  expect "$err" "^quillmere: ${reasons[$argument]}" "quillmere $argument"
  expect "$err" '^Usage: .*quillmere \[options\]$' "quillmere $argument"
  empty "$out" "standard output of quillmere $argument"
done

# Without an option it still wants a display, and says so.
run 1
expect "$err" 'the window needs a display' "quillmere without a display"

((fail)) && exit 1
echo "the window's command line works without a display"
