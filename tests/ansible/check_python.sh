#!/usr/bin/env bash
# Checks the collection's Python without a network: it compiles, pyflakes
# finds nothing, every module's DOCUMENTATION, EXAMPLES and RETURN parse as
# ansible-doc reads them (with the search options every module takes), and
# the shared helpers pass their unit tests, the command lines they build
# among them.
# (ansible-test sanity fetches its own requirements, which needs a network.)
#
# Usage: check_python.sh COLLECTION-SOURCE WORK-FOLDER
set -euo pipefail
source=$(realpath "$1")
work=$2
here=$(dirname "$(realpath "$0")")

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in python3 pyflakes3 ansible-doc ansible-galaxy; do
  command -v "$tool" > /dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
mapfile -t files < <(find "$source/plugins" -name '*.py' | sort)
((${#files[@]} >= 4)) || fail "the collection's Python files are missing"

# Byte code goes to the work folder, never next to the sources.
PYTHONPYCACHEPREFIX=$work/pycache python3 -m py_compile "${files[@]}"
pyflakes3 "${files[@]}" "$here"/test_module_utils.py

ansible-galaxy collection build "$source" --output-path "$work" > /dev/null
ansible-galaxy collection install --offline -p "$work/collections" \
  "$work"/quillmere-readers-*.tar.gz > /dev/null 2>&1
export ANSIBLE_COLLECTIONS_PATH=$work/collections ANSIBLE_LOCAL_TEMP=$work/tmp
for module in reader_info reader readers_plan; do
  ansible-doc --json "quillmere.readers.$module" > "$work/$module.json" \
    || fail "ansible-doc cannot read $module's documentation"
  python3 - "$work/$module.json" "$module" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))['quillmere.readers.' + sys.argv[2]]
for part in ('doc', 'examples', 'return'):
    assert doc.get(part), '%s: no %s' % (sys.argv[2], part)
# Every module searches, so each documents the search's options.
options = doc['doc']['options']
for name, kind in (('adapter', 'list'), ('ranges', 'list'), ('broadcast', 'bool')):
    assert options.get(name, {}).get('type') == kind, '%s: no %s option of type %s' % (
        sys.argv[2], name, kind)
if sys.argv[2] == 'reader_info':
    fields = doc['return']['readers']['contains']
    assert 'found_by' in fields, 'reader_info: found_by is not documented'
PY
done

PYTHONPYCACHEPREFIX=$work/pycache python3 "$here"/test_module_utils.py "$source" -v
echo PASS
