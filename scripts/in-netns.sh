#!/usr/bin/env bash
# Runs a command inside a private network namespace with only loopback up, so
# that tests and demos never send a datagram on the machine's own interfaces.
set -euo pipefail
if [[ "${QM_IN_NETNS:-}" != 1 ]]; then
  exec unshare --user --map-root-user --net env QM_IN_NETNS=1 "$0" "$@"
fi
ip link set lo up
exec "$@"
