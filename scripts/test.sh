#!/usr/bin/env bash
# Builds everything and runs every test: a normal build, then the same tests with
# AddressSanitizer + UndefinedBehaviorSanitizer, then each fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ZRN_UDEV_INSTALLER=true  # the first run's USB rule step is a harmless stand-in in tests

echo "== normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 300)

if [ "${ZRN_SKIP_SANITIZERS:-0}" != 1 ]; then
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZRN_SANITIZE=ON -DZRN_BENCH=OFF >/dev/null
  cmake --build build-asan -j"$jobs"
  (cd build-asan && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j"$jobs" --timeout 600)
fi

if [ "${ZRN_SKIP_FUZZ:-0}" != 1 ] && ls fuzz/*.cpp >/dev/null 2>&1; then
  echo "== fuzz targets"
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
     -DCMAKE_CXX_COMPILER=clang++ -DZRN_FUZZ=ON >/dev/null
  targets=()
  for f in fuzz/*.cpp; do targets+=("fuzz_$(basename "$f" .cpp)"); done
  cmake --build build-fuzz -j"$jobs" --target "${targets[@]}"
  for t in "${targets[@]}"; do
    corpus="build-fuzz/corpus/$t"; mkdir -p "$corpus"
    seeds="fuzz/seeds/${t#fuzz_}"
    args=("$corpus"); [ -d "$seeds" ] && args+=("$seeds")
    echo "-- $t"
    ASAN_OPTIONS=detect_leaks=0 "build-fuzz/fuzz/$t" -max_total_time="${ZRN_FUZZ_SECONDS:-15}" -print_final_stats=0 "${args[@]}" 2>&1 | tail -n 2
  done
fi
echo "All test stages passed."
