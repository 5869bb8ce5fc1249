#!/usr/bin/env bash
# Builds everything and runs every test: a normal build (with the benchmarks built),
# then one clang build with AddressSanitizer + UndefinedBehaviorSanitizer that runs the
# same tests and then each fuzz target for a short fixed time.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
# Where ccache is at hand, the builds go through it: paths are taken relative to this tree,
# so a clone in another folder finds what an earlier build compiled.
if command -v ccache >/dev/null 2>&1; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi

# Says how many tests were skipped and why, so a machine that lacks user
# namespaces or ICMP permission is visible, not silent.
report_skips() {
  local dir=$1 count
  count=$(grep -c '(Skipped)' "$dir/ctest.log" || true)
  echo "-- $dir: $count tests skipped"
  if [ "$count" -gt 0 ]; then
    grep '(Skipped)' "$dir/ctest.log" | sed 's/^/   /'
    echo "   why:"
    local log="$dir/Testing/Temporary/LastTest.log"
    [ -f "$dir/LastTest-main.log" ] && log="$dir/LastTest-main.log"
    { grep -h -A1 ': Skipped$' "$log" 2>/dev/null || true; } | grep -v -e ': Skipped$' -e '^--$' \
      | sort | uniq -c | sed 's/^/   /' || true
  fi
}
# The user-path suite (label user): how many of its cases ran, passed, failed and
# skipped, so that a machine where its desktop cannot start is seen at once.
report_user() {
  local dir=$1 total passed failed skipped
  total=$(grep -c 'Test *#[0-9]*: user\.' "$dir/ctest.log" || true)
  passed=$(grep 'Test *#[0-9]*: user\.' "$dir/ctest.log" | grep -c ' Passed' || true)
  skipped=$(grep 'Test *#[0-9]*: user\.' "$dir/ctest.log" | grep -c 'Skipped' || true)
  failed=$((total - passed - skipped))
  echo "-- $dir: user-path suite (ctest -L user): $total cases, $passed passed, $failed failed, $skipped skipped"
}
export QT_QPA_PLATFORM=offscreen
export ZRN_UDEV_INSTALLER=true  # the first run's USB rule step is a harmless stand-in in tests

echo "== include check"
scripts/check-includes.sh
scripts/test-check-includes.sh

echo "== wiring check"
scripts/check-wiring.sh --self-test
scripts/check-wiring.sh

echo "== normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZRN_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 300 -LE user | tee ctest.log)
cp build/Testing/Temporary/LastTest.log build/LastTest-main.log  # the skip reasons, kept from the next run
(cd build && ctest --output-on-failure -j"$jobs" --timeout 300 -L user | tee -a ctest.log)
report_skips build
report_user build

echo "== benchmarks (a short run of each: they build and run; their figures come from longer runs)"
# ZRN_BENCH_SHORT: the timed and live benchmarks (start-up, end to end, live CPU, command
# latency) run a few rounds only. The live ones start their own Xvfb; without one the end-to-end
# run says why it skipped and the others draw offscreen.
for b in build/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  name=$(basename "$b")
  start=$SECONDS
  ZRN_BENCH_SHORT=1 "$b" --benchmark_min_time=0.01 > "build/$name.log" 2>&1 \
    || { echo "-- $name failed"; tail -n 30 "build/$name.log"; exit 1; }
  echo "-- $name ran ($((SECONDS - start)) s)$(grep -m1 '^skipped:' "build/$name.log" | sed 's/^/ /')"
done
# The simulated instrument never links the window toolkit.
if ldd build/zrn-sim | grep -q 'libQt6Widgets'; then echo "zrn-sim links Qt Widgets"; exit 1; fi

if [ "${ZRN_SKIP_SANITIZERS:-0}" != 1 ]; then
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer build (clang, fuzz targets included)"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
     -DCMAKE_CXX_COMPILER=clang++ -DZRN_SANITIZE=ON -DZRN_FUZZ=ON -DZRN_BENCH=OFF -DZRN_WERROR=ON >/dev/null
  cmake --build build-asan -j"$jobs"
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j"$jobs" --timeout 600 -LE user | tee ctest.log)
  report_skips build-asan

  echo "== fuzz targets"
  for f in fuzz/*.cpp; do
    t="fuzz_$(basename "$f" .cpp)"
    corpus="build-asan/corpus/$t"; mkdir -p "$corpus"
    seeds="fuzz/seeds/${t#fuzz_}"
    args=("$corpus"); [ -d "$seeds" ] && args+=("$seeds")
    echo "-- $t"
    ASAN_OPTIONS=detect_leaks=0 "build-asan/fuzz/$t" -max_total_time="${ZRN_FUZZ_SECONDS:-10}" \
       -print_final_stats=0 "${args[@]}" > "build-asan/$t.log" 2>&1 || { tail -n 40 "build-asan/$t.log"; exit 1; }
    tail -n 1 "build-asan/$t.log"
  done
fi
# Threading tests under ThreadSanitizer, where the machine has the cores for a third build.
if [ "${ZRN_SKIP_TSAN:-0}" != 1 ] && [ "$jobs" -ge 4 ]; then
  echo "== ThreadSanitizer build (threading tests)"
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZRN_TSAN=ON -DZRN_BENCH=OFF >/dev/null
  tsan_tests=(test_windows_display test_platform_ui test_link)
  cmake --build build-tsan -j"$jobs" --target "${tsan_tests[@]}"
  for t in "${tsan_tests[@]}"; do
    echo "-- $t"
    TSAN_OPTIONS="suppressions=$PWD/tests/support/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
      "build-tsan/tests/$t" --gtest_brief=1
  done
fi
echo "All test stages passed."
