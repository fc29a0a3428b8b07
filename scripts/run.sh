#!/usr/bin/env bash
# Installs what building and running the programs needs and is missing (not
# the test tools: scripts/test.sh installs those), builds and starts the tool.
# With --demo, starts a few simulated readers and the tool together in a
# private network namespace, so every button can be tried without hardware.
# It builds what the README uses next as well: build/src/app/quillmere-cli and
# the simulator build/tools/readersim/readersim. The Debian packages are built
# apart from this, with dpkg-buildpackage (README, "Display and package").
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target quillmere quillmere-cli readersim
if [[ "${1:-}" == "--demo" ]]; then
  exec scripts/demo.sh build
fi
exec build/src/app/quillmere
