#!/usr/bin/env bash
# Installs what is missing of the build's and the tests' packages
# (scripts/install-deps.sh --test), builds, and runs every test: the unit,
# exchange and widget tests, the Debian packages built with dpkg-buildpackage
# and checked, a long run of the window, the same tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer and under ThreadSanitizer
# (the window's on the offscreen platform), and every fuzz target for a
# bounded time (QM_FUZZ_SECONDS each, default 30). Tests run one per core at a
# time: each one that opens a socket has a network namespace of its own, and
# each writes only to its own temporary files. Every test has a time limit
# (cmake/QuillmereTests.cmake), so a hang fails that test by name.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
jobs=$(nproc)
fuzz_seconds=${QM_FUZZ_SECONDS:-30}

echo "== build and test (g++)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQM_BUILD_GUI=ON -DQM_BUILD_TESTS=ON -DQM_BUILD_BENCH=ON -DQM_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs"

echo "== long run: 40 discoveries of 3,000 readers in one window (offscreen)"
# Fails when threads or open files grow between the 10th and the 40th
# discovery, or memory by more than a fifth. Standard error is the trace.
if ! scripts/in-netns.sh build/bench/long_run 2>build/long_run.stderr; then
  echo "long run failed; last lines of its standard error (build/long_run.stderr):"
  tail -n 20 build/long_run.stderr
  exit 1
fi

echo "== AddressSanitizer + UndefinedBehaviorSanitizer (clang): every test, the window's on the offscreen platform"
# Qt is not instrumented, but ASan still sees every allocation and free it
# makes, and LeakSanitizer checks the whole process at exit. None of Qt's
# own allocations shows up as a leak on the offscreen platform, so nothing is
# suppressed; a Qt-internal leak would go into tests/lsan-qt.supp, one
# commented entry per library.
cmake -S . -B build-asan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DQM_BUILD_GUI=ON -DQM_BUILD_TESTS=ON -DQM_BUILD_BENCH=OFF -DQM_SANITIZE=address,undefined \
  -DQM_FUZZ=OFF -DQM_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build-asan -j"$jobs"
lsan_options="print_suppressions=0"
[[ -f tests/lsan-qt.supp ]] && lsan_options+=" suppressions=$PWD/tests/lsan-qt.supp"
ASAN_OPTIONS="detect_leaks=1" LSAN_OPTIONS="$lsan_options" \
  UBSAN_OPTIONS="print_stacktrace=1" \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs"

echo "== ThreadSanitizer (clang): every test, the window's on the offscreen platform"
# Qt itself is not instrumented; tests/tsan-qt.supp names the Qt internals
# that TSan cannot see into.
cmake -S . -B build-tsan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DQM_BUILD_GUI=ON -DQM_BUILD_TESTS=ON -DQM_BUILD_BENCH=OFF -DQM_SANITIZE=thread \
  -DQM_FUZZ=OFF -DQM_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build-tsan -j"$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan-qt.supp" \
  ctest --test-dir build-tsan --output-on-failure --no-tests=error -j"$jobs"

echo "== fuzz ${fuzz_seconds}s each (clang, ASan+UBSan, coverage hooks in the code under test)"
# An optimised build of its own: at -O0 libFuzzer gets through 3-5 times fewer
# inputs in the same time.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQM_BUILD_GUI=OFF -DQM_BUILD_BENCH=OFF -DQM_FUZZ=ON -DQM_WARNINGS_AS_ERRORS=ON >/dev/null
fuzz_targets=(datagram device_table validation text rtf plan arguments)
cmake --build build-fuzz -j"$jobs" --target "${fuzz_targets[@]/#/fuzz_}"
# Every checked-in seed and regression input once, before any fuzzing.
ctest --test-dir build-fuzz -R '^fuzz_' --output-on-failure --no-tests=error -j"$jobs"
# Each target starts from its checked-in seeds and regressions and the corpus
# earlier runs left in build-fuzz/fuzz/<target>/corpus. When one fails,
# libFuzzer leaves the input in build-fuzz/fuzz/<target>/artifacts/ (crash-*,
# leak-*, timeout-*, oom-*). Reproduce it with build-fuzz/tests/fuzz_<target>
# <file>, fix the code, then keep the input under a name that says what it
# was: cp <file> tests/fuzz/<target>/regressions/<what>.bin
declare -A fuzz_max_len=([datagram]=256 [device_table]=4096 [validation]=512 [text]=2100
                         [rtf]=8192 [plan]=4096 [arguments]=1024)
fuzz_failed=()
for t in "${fuzz_targets[@]}"; do
  out=build-fuzz/fuzz/$t
  mkdir -p "$out/corpus" "$out/artifacts"
  rm -f "$out"/artifacts/*
  extra=()
  [[ $t == rtf ]] && extra=(resources/help)  # the user guide as one more seed
  if build-fuzz/tests/fuzz_"$t" -max_total_time="$fuzz_seconds" -max_len="${fuzz_max_len[$t]}" \
      -timeout=10 -dict="tests/fuzz/$t/$t.dict" -artifact_prefix="$out/artifacts/" \
      "$out/corpus" "tests/fuzz/$t/seeds" "tests/fuzz/$t/regressions" "${extra[@]}" \
      >"$out/log" 2>&1; then
    # The last status line: inputs run, edges (cov) and features (ft) covered, speed.
    echo "fuzz_$t: $(grep -E '^#[0-9]+[[:space:]]+DONE' "$out/log" | tail -n 1 | tr -s '[:space:]' ' ')"
  else
    echo "fuzz_$t FAILED; its report ($out/log):"
    grep -E -A 12 '^==[0-9]+== ?ERROR|check failed|runtime error' "$out/log" | head -n 40
    echo "input(s) that failed:"
    ls -1 "$out"/artifacts/* 2>/dev/null || true
    echo "keep each as tests/fuzz/$t/regressions/<what>.bin once fixed"
    fuzz_failed+=("$t")
  fi
done
if ((${#fuzz_failed[@]})); then
  echo "fuzzing found failures in: ${fuzz_failed[*]}"
  exit 1
fi
echo "== all tests passed"
