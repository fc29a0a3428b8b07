#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit, exchange
# and widget tests, the same core tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the exchange tests and the window's tests
# (offscreen) under ThreadSanitizer, and the fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
fuzz_seconds=${QM_FUZZ_SECONDS:-30}

echo "== build and test (g++)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQM_BUILD_GUI=ON -DQM_BUILD_TESTS=ON -DQM_BUILD_BENCH=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j1

echo "== AddressSanitizer + UndefinedBehaviorSanitizer (clang)"
cmake -S . -B build-asan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DQM_BUILD_GUI=OFF -DQM_BUILD_BENCH=OFF -DQM_SANITIZE=address,undefined -DQM_FUZZ=ON >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure --no-tests=error -j1

echo "== ThreadSanitizer (clang), exchange tests"
cmake -S . -B build-tsan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DQM_BUILD_GUI=OFF -DQM_BUILD_BENCH=OFF -DQM_SANITIZE=thread >/dev/null
cmake --build build-tsan -j"$jobs" --target exchange_tests unit_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --test-dir build-tsan --output-on-failure --no-tests=error -j1

echo "== ThreadSanitizer (clang), the window's tests on the offscreen platform"
# Only the widget tests are built here; Qt itself is not instrumented, and
# tests/tsan-qt.supp names the Qt internals that TSan cannot see into.
cmake -S . -B build-tsan-gui -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DQM_BUILD_GUI=ON -DQM_BUILD_BENCH=OFF -DQM_SANITIZE=thread >/dev/null
# shellcheck disable=SC2046
cmake --build build-tsan-gui -j"$jobs" --target $(basename -s .cpp tests/gui/*.cpp)
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan-qt.supp" \
  ctest --test-dir build-tsan-gui -R '^gui_' --output-on-failure --no-tests=error -j1

echo "== fuzz ${fuzz_seconds}s each: decoders and validation, then the RTF reader"
mkdir -p build-asan/fuzz-corpus build-asan/fuzz-rtf-corpus
build-asan/tests/fuzz_decoders -max_total_time="$fuzz_seconds" -max_len=512 \
  build-asan/fuzz-corpus tests/fuzz/seeds
build-asan/tests/fuzz_rtf -max_total_time="$fuzz_seconds" -max_len=8192 \
  build-asan/fuzz-rtf-corpus resources/help
echo "== all tests passed"
