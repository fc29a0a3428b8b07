#!/usr/bin/env bash
# Runs the README's command examples as a user would type them in the source
# folder after building, so that none of them drifts from what the programs
# do. The fences say what is run:
#
#   ```sh                 run with bash -e -o pipefail from the source folder;
#                         it must end with status 0
#   ```sh sim-shell       the same, inside scripts/sim-shell.sh (three
#                         simulated readers, the build's programs on the PATH)
#   ```sh until-stopped   a program that runs until it is stopped (the
#                         simulator, the window): it must still be running
#                         after a few seconds, and then end on SIGTERM
#                         (the window on Qt's offscreen platform)
#   ```yaml               whose first line is "# PATH": the rest must be the
#                         text of that file of the source
#
# Every other fence (```console, ```text, ...) and every indented block is
# shown, not run: commands that need root rights or install packages (apt,
# scripts/run.sh, cmake --install, dpkg-buildpackage, the firewall commands),
# and examples for a real network. A fence that names a shell (bash, shell) or
# a word after sh not listed above fails, so a block is never skipped by a
# typo.
#
# Each block runs in a folder of its own that looks like the source folder:
# every entry of the source linked, build/ the build folder under test, docs/
# a copy (the screenshots land there) and HOME inside it. The blocks run here,
# in the private network namespace this test is started in; each
# scripts/in-netns.sh and scripts/sim-shell.sh in them makes one more of its
# own, as it does for a user.
#
# Usage: readme_commands.sh SOURCE-FOLDER BUILD-FOLDER WORK-FOLDER
set -uo pipefail

source=$(realpath "$1")
build=$(realpath "$2")
work=$3
readme=$source/README.md
# Seconds a program that runs until stopped is given before SIGTERM, and the
# limit of any one block (which only catches a hang).
stop_after=5
block_limit=300

fail() { echo "FAIL: $*" >&2; exit 1; }
[[ "${QM_IN_NETNS:-}" == 1 ]] || fail "run me through scripts/in-netns.sh"
for tool in bash timeout xvfb-run ansible-playbook ansible-galaxy; do
  command -v "$tool" > /dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

rm -rf "$work"
mkdir -p "$work/blocks"
work=$(realpath "$work")

# Every fenced block as blocks/LINE.KIND (LINE: the README line of its
# opening fence); parse errors go to blocks/errors.
awk -v out="$work/blocks" '
  function error(line, text) { print "README.md:" line ": " text > (out "/errors"); }
  !inside && /^ *```/ {
    info = $0; sub(/^ *```/, "", info)
    n = split(info, word, /[ \t]+/)
    kind = ""
    if (word[1] == "sh") {
      kind = "sh"; sim = 0; stopped = 0
      for (i = 2; i <= n; ++i) {
        if (word[i] == "sim-shell") sim = 1
        else if (word[i] == "until-stopped") stopped = 1
        else if (word[i] != "") error(NR, "unknown word \"" word[i] "\" after ```sh")
      }
      if (sim) kind = kind "-sim"
      if (stopped) kind = kind "-stopped"
    } else if (word[1] == "bash" || word[1] == "shell" || word[1] == "shell-session") {
      error(NR, "```" word[1] ": use ```sh (run by the test) or ```console (shown only)")
    } else if (word[1] == "yaml") {
      kind = "yaml"
    }
    inside = 1; start = NR; file = (kind == "" ? "" : out "/" NR "." kind)
    if (file != "") printf "" > file
    next
  }
  inside && /^ *```[ \t]*$/ { inside = 0; if (file != "") close(file); next }
  inside && file != "" { print > file }
  END { if (inside) error(start, "this block is never closed") }
' "$readme"
if [[ -s $work/blocks/errors ]]; then
  cat "$work/blocks/errors" >&2
  fail "the README's fences"
fi

mapfile -t blocks < <(find "$work/blocks" -name '*.sh*' -printf '%f\n' | sort -n)
((${#blocks[@]} >= 10)) || fail "only ${#blocks[@]} runnable blocks found in $readme"

failed=()

# yaml blocks that show a file of the source.
for file in "$work"/blocks/*.yaml; do
  [[ -e $file ]] || continue
  line=$(basename "$file" .yaml)
  first=$(head -n 1 "$file")
  [[ $first =~ ^#\ ([A-Za-z0-9_./-]+)$ ]] || continue
  shown=${BASH_REMATCH[1]}
  if ! diff -u "$source/$shown" <(tail -n +2 "$file") > "$work/blocks/$line.diff"; then
    echo "README.md:$line: the block differs from $shown:"
    cat "$work/blocks/$line.diff"
    failed+=("$line")
  fi
done

# folder LINE: the block's own copy of the source folder.
folder() {
  local dir=$work/run/$1 entry name
  mkdir -p "$dir/home" "$dir/runtime"
  chmod 700 "$dir/runtime"
  for entry in "$source"/* "$source"/.[!.]*; do
    [[ -e $entry ]] || continue
    name=$(basename "$entry")
    case $name in
      build | docs | .git) ;;
      *) ln -s "$entry" "$dir/$name" ;;
    esac
  done
  ln -s "$build" "$dir/build"
  cp -rL "$source/docs" "$dir/docs"
  echo "$dir"
}

unset=()
for name in QM_IN_NETNS QM_BUILD_DIR DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XAUTHORITY \
            DBUS_SESSION_BUS_ADDRESS XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME \
            ANSIBLE_CONFIG ANSIBLE_COLLECTIONS_PATH ANSIBLE_COLLECTIONS_PATHS; do
  unset+=(-u "$name")
done

for block in "${blocks[@]}"; do
  line=${block%%.*}
  kind=${block#*.}
  script=$work/blocks/$block
  dir=$(folder "$line")
  log=$work/run/$line.log
  command=(bash -e -o pipefail "$script")
  [[ $kind == *-sim* ]] && command=(scripts/sim-shell.sh -- "${command[@]}")
  limit=$block_limit
  extra=()
  if [[ $kind == *-stopped ]]; then
    limit=$stop_after
    extra=(QT_QPA_PLATFORM=offscreen)
  fi
  echo "== README.md:$line ($kind)"
  status=0
  # Nothing of the user's session: no display, no session bus, no settings.
  (cd "$dir" && exec env "${unset[@]}" HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" \
     "${extra[@]}" timeout -k 10 "$limit" "${command[@]}") < /dev/null > "$log" 2>&1 &
  pid=$!
  wait "$pid" || status=$?
  # Whatever the block left running in its process group.
  kill -KILL -- -"$pid" 2> /dev/null
  if [[ $kind == *-stopped ]]; then
    ((status == 124)) && continue
    why="it ended by itself with status $status before it was stopped"
    ((status == 137)) && why="it did not end on SIGTERM"
  else
    ((status == 0)) && continue
    why="status $status"
    ((status == 124)) && why="still running after $limit s"
  fi
  echo "README.md:$line: the block failed ($why):"
  sed 's/^/    /' "$script"
  echo "  its output (last 40 lines of $log):"
  tail -n 40 "$log" | sed 's/^/    /'
  failed+=("$line")
done

if ((${#failed[@]})); then
  fail "README.md blocks at lines ${failed[*]}"
fi
# The logs stay; the folders' copies of docs/ go.
for block in "${blocks[@]}"; do rm -rf "$work/run/${block%%.*}"; done
echo "PASS: ${#blocks[@]} blocks run"
