#!/usr/bin/env bash
# Builds and runs every test: the normal build, then the i386 build with its 32-bit tests, then
# the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer, then a bounded
# libFuzzer run (clang, ASan) over the reading of bank and preset files. Each stage builds only
# what it runs. The normal stage runs each test program whole with its tests shuffled (the seed
# is printed; NELVO_TEST_SEED=<n> repeats it); the later stages run each test in a process of its
# own, the processes in random order. Tests that open windows start an X server (Xvfb) of their own for each run
# (tests/support/with-own-display.sh), so the tests run side by side and need no display here.
set -euo pipefail
start=$(date +%s)
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
jobs="$(nproc)"

stage_start=$start
stage_done() {
  local now; now=$(date +%s)
  echo "== $1: $(( now - stage_start )) s"
  stage_start=$now
}

# A suite with failing tests fails the run at its end; the later stages still run and report.
failed=()
run_tests() {
  local dir="$1" name="$2"; shift 2
  if ! ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 "$@"; then
    failed+=("$name")
  fi
}

# The normal build: everything, the benchmarks and tools included, and every test.
scripts/build.sh "$here/build"
stage_done "normal build"
# Each test program runs whole, its tests in an order shuffled with one seed for the whole stage
# (tests/CMakeLists.txt: "whole"), beside the tests that are not GoogleTest programs; a test that
# depends on another's state or order fails here. NELVO_TEST_SEED=<n> repeats an order. (CTest
# starts these longest first, from the times of its last run: the longest programs bound the
# stage.)
seed="${NELVO_TEST_SEED:-$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))}"
echo "== normal tests in shuffled order, seed $seed (repeat: NELVO_TEST_SEED=$seed scripts/test.sh)"
export GTEST_RANDOM_SEED="$seed"
run_tests "$here/build" "normal tests (seed $seed)" -C Shuffled -L whole
unset GTEST_RANDOM_SEED
stage_done "normal tests"

# The i386 build after the 64-bit suite: the 32-bit plug-in and only the tests that need it
# (tests/deliverables), including the 64-bit test program of the build above.
if [ "${NELVO_SKIP_I386:-0}" != "1" ]; then
  scripts/build-i386.sh "$here/build-i386" "$here/build"
  stage_done "i386 build"
  run_tests "$here/build-i386" "i386 tests" --schedule-random
  stage_done "i386 tests"
fi

# The sanitizer build: the test programs and what their tests run (no benchmarks, no tools).
# Its debug information is line tables only (-g1), which is what the sanitizers' reports read:
# the full debug information takes about as long to write as the rest of the compilation.
if [ "${NELVO_SKIP_ASAN:-0}" != "1" ]; then
  NELVO_TARGET=nelvo_tests scripts/build.sh "$here/build-asan" \
    -DNELVO_SANITIZE=ON -DNELVO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
  stage_done "sanitizer build"
  # The window tests free hundreds of megabytes of drawing buffers a second; a quarantine of
  # 64 MB for freed memory (the default is 256 MB) still holds far more than a test's last moments
  # and spares each test process a quarter of its running time in page faults.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:quarantine_size_mb=64 UBSAN_OPTIONS=print_stacktrace=1 \
    run_tests "$here/build-asan" "sanitizer tests" --schedule-random
  stage_done "sanitizer tests"
fi

# The fuzz run over the reading of bank and preset files, bounded in time.
if [ "${NELVO_SKIP_FUZZ:-0}" != "1" ]; then
  CC=clang CXX=clang++ NELVO_TARGET=import_fuzzer scripts/build.sh "$here/build-fuzz" \
    -DNELVO_FUZZ=ON -DNELVO_SANITIZE=ON -DNELVO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
  stage_done "fuzz build"
  mkdir -p "$here/build-fuzz/tests/fuzz/corpus"
  ASAN_OPTIONS=detect_leaks=0 TMPDIR=/dev/shm "$here/build-fuzz/tests/fuzz/import_fuzzer" \
    -max_total_time="${NELVO_FUZZ_SECONDS:-60}" -max_len=4096 -print_final_stats=1 \
    "$here/build-fuzz/tests/fuzz/corpus" "$here/tests/fuzz/corpus"
  stage_done "fuzz run"
fi
echo "all stages: $(( $(date +%s) - start )) s"
if [ ${#failed[@]} -gt 0 ]; then
  printf 'failed: %s\n' "${failed[@]}"
  exit 1
fi
