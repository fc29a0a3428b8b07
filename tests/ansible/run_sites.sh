#!/usr/bin/env bash
# Runs the quillmere.readers collection the way a site fleet would: one
# ansible-playbook run, two sites handled in parallel, each with its own
# simulated readers.
#
# Usage: run_sites.sh QUILLMERE-CLI READERSIM COLLECTION-SOURCE WORK-FOLDER
#
# Runs inside scripts/in-netns.sh (a private network namespace with only
# loopback). Each site is a nested `unshare -rn` namespace of its own, kept
# alive by its reader simulator, so both sites use 127.0.0.2... and port
# 30718 without seeing each other, as two buildings' subnets would. Ansible
# reaches a site with ansible_connection local and an ansible_python_interpreter
# that enters the site's namespaces (nsenter -U -n into the simulator's
# process, credentials kept): every module, and so every quillmere-cli it
# runs, runs on that site's loopback. No root rights are needed, and nothing
# here can reach the machine's own network.
set -euo pipefail

cli=$(realpath "$1")
readersim=$(realpath "$2")
source=$(realpath "$3")
work=$4
here=$(dirname "$(realpath "$0")")

fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in ansible-playbook ansible-galaxy nsenter unshare; do
  command -v "$tool" > /dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done
[[ "${QM_IN_NETNS:-}" == 1 ]] || fail "run me through scripts/in-netns.sh"

rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")

# The collection as users get it: built into a tarball, installed from it.
ansible-galaxy collection build "$source" --output-path "$work" > "$work/build.log"
ansible-galaxy collection install --offline -p "$work/collections" \
  "$work"/quillmere-readers-*.tar.gz > "$work/install.log" 2>&1 \
  || { cat "$work/install.log"; fail "the collection did not install"; }

pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
}
trap cleanup EXIT

# site NAME READERS: the namespace, its simulator (recording every datagram
# with --verbose) and the interpreter that runs modules inside it.
site() {
  local name=$1 readers=$2
  unshare -rn sh -c 'ip link set lo up && exec "$0" --readers "$1" --verbose' \
    "$readersim" "$readers" > "$work/$name.sim.log" 2>&1 &
  pids+=($!)
  cat > "$work/$name-python" <<WRAPPER
#!/bin/sh
exec nsenter -t $! -U -n --preserve-credentials python3 "\$@"
WRAPPER
  chmod +x "$work/$name-python"
}
site site_a 3
site site_b 2
for name in site_a site_b; do
  for _ in $(seq 100); do
    grep -q listening "$work/$name.sim.log" && break
    sleep 0.1
  done
  grep -q listening "$work/$name.sim.log" || { cat "$work/$name.sim.log"; fail "$name's simulator did not start"; }
done

cat > "$work/inventory.yml" <<INVENTORY
sites:
  vars:
    ansible_connection: local
    quillmere_cli: $cli
  hosts:
    site_a:
      ansible_python_interpreter: $work/site_a-python
      site_reader_count: 3
      site_macs: [02-51-4D-00-00-01, 02-51-4D-00-00-02, 02-51-4D-00-00-03]
      site_plan:
        - {mac: 02-51-4D-00-00-01, ip: 127.0.0.12, subnet_bits: 8, gateway: 127.0.0.1}
        - {mac: 02-51-4D-00-00-02, bootp: false}
        - {mac: 02-51-4D-00-00-03, ip: 127.0.0.14}
      site_other_plan:
        - {mac: 02-51-4D-00-00-01, ip: 127.0.0.22}
        - {mac: 02-51-4D-00-00-03, ip: 127.0.0.24, subnet_bits: 8, gateway: 127.0.0.1}
      site_new_gateway: 127.0.0.254
    site_b:
      ansible_python_interpreter: $work/site_b-python
      site_reader_count: 2
      site_macs: [02-51-4D-00-00-01, 02-51-4D-00-00-02]
      site_plan:
        - {mac: 02-51-4D-00-00-01, ip: 127.0.1.2, subnet_bits: 16, gateway: 127.0.0.1}
        - {mac: 02-51-4D-00-00-02, ip: 127.0.1.3, subnet_bits: 16, gateway: 127.0.0.1}
      site_other_plan:
        - {mac: 02-51-4D-00-00-02, autoip: true}
      site_new_gateway: 127.0.0.253
INVENTORY

export ANSIBLE_COLLECTIONS_PATH=$work/collections
export ANSIBLE_COLLECTIONS_SCAN_SYS_PATH=false
export ANSIBLE_LOCAL_TEMP=$work/tmp/local
export ANSIBLE_REMOTE_TEMP=$work/tmp/remote
export ANSIBLE_NOCOLOR=1
export ANSIBLE_RETRY_FILES_ENABLED=false
# No ansible.cfg of the machine or the user: ours is empty.
printf '[defaults]\n' > "$work/ansible.cfg"
export ANSIBLE_CONFIG=$work/ansible.cfg
# Both sites at once: each task runs on the two hosts side by side.
export ANSIBLE_FORKS=2

# play NAME PLAYBOOK [ansible-playbook options]: runs it and keeps its output.
play() {
  local name=$1 book=$2
  shift 2
  echo "== $name"
  if ! ansible-playbook -i "$work/inventory.yml" "$@" \
       "$here/$book" > "$work/$name.out" 2>&1; then
    cat "$work/$name.out"
    fail "$name: ansible-playbook failed"
  fi
  sed -n '/PLAY RECAP/,$p' "$work/$name.out"
}

# recap NAME HOST: the host's PLAY RECAP line.
recap() { grep -E "^$2 +:" "$work/$1.out" || fail "$1: no recap for $2"; }
# set_requests SITE: set-configuration (0xFD) and IP-setup (0xFC) requests
# the site's simulator has received so far.
set_requests() { grep -cE '^RX .* 000000f[cd]' "$work/$1.sim.log" || true; }

play facts facts.yml
for host in site_a site_b; do
  recap facts $host | grep -q "changed=0 .*failed=0" || fail "facts changed something on $host"
done

play site-first site.yml
for host in site_a site_b; do
  recap site-first $host | grep -q "changed=1 .*failed=0" || fail "the plan changed nothing on $host"
done
a_sent=$(set_requests site_a)
b_sent=$(set_requests site_b)
((a_sent == 3 && b_sent == 2)) || fail "expected 3 and 2 requests, the simulators got $a_sent and $b_sent"

play site-again site.yml
for host in site_a site_b; do
  recap site-again $host | grep -q "ok=2 .*changed=0 .*failed=0" || fail "the second run was not all ok on $host"
done
grep -q "^changed:" "$work/site-again.out" && fail "a task of the second run changed"
(($(set_requests site_a) == a_sent && $(set_requests site_b) == b_sent)) \
  || fail "the second run sent a request"

play check check.yml --check --diff
for host in site_a site_b; do
  recap check $host | grep -q "failed=0" || fail "check mode failed on $host"
done
grep -q '^+++ after: reader' "$work/check.out" || fail "check mode showed no diff"
(($(set_requests site_a) == a_sent && $(set_requests site_b) == b_sent)) \
  || fail "check mode sent a request"

# The plan still holds after check mode: a third run is all ok.
play site-after-check site.yml
for host in site_a site_b; do
  recap site-after-check $host | grep -q "changed=0 .*failed=0" || fail "check mode changed $host"
done

play errors errors.yml
(($(set_requests site_a) == a_sent && $(set_requests site_b) == b_sent)) \
  || fail "a refused change sent a request"

play diff diff.yml --diff
grep -q '^+gateway: 127.0.0.254' "$work/diff.out" || fail "no diff of site_a's gateway"
grep -q '^+gateway: 127.0.0.253' "$work/diff.out" || fail "no diff of site_b's gateway"
(($(set_requests site_a) == a_sent + 1 && $(set_requests site_b) == b_sent + 1)) \
  || fail "expected one more request at each site"

echo "PASS"
