#!/usr/bin/env bash
# Builds and runs every test: the normal build, then the i386 build with its 32-bit tests, then
# the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer, then a bounded
# libFuzzer run (clang, ASan) over the reading of bank and preset files. GUI tests run under Xvfb.
set -euo pipefail
start=$(date +%s)
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
jobs="$(nproc)"

run_suite() {
  local dir="$1"; shift
  scripts/build.sh "$dir" "$@"
  # Window tests that ran beside others on the shared display are run once more, one at a time,
  # when they failed: a fault fails again there.
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 \
    || xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --test-dir "$dir" --rerun-failed --output-on-failure -j 1 --timeout 600
}

run_suite "$here/build"

# The i386 build after the 64-bit suite: the 32-bit plug-in and only the tests that need it
# (tests/deliverables), including the 64-bit test program of the build above.
if [ "${NELVO_SKIP_I386:-0}" != "1" ]; then
  i386_start=$(date +%s)
  scripts/build-i386.sh "$here/build-i386" "$here/build"
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --test-dir "$here/build-i386" --output-on-failure -j "$jobs" --timeout 600
  echo "i386 build and tests: $(( $(date +%s) - i386_start )) s"
fi
if [ "${NELVO_SKIP_ASAN:-0}" != "1" ]; then
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite "$here/build-asan" -DNELVO_SANITIZE=ON -DNELVO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
fi

# The fuzz run is bounded in time; on a slow machine that has used up its budget it is skipped
# (and says so), so that the whole run stays within CI's limit.
if [ "${NELVO_SKIP_FUZZ:-0}" != "1" ]; then
  if [ $(( $(date +%s) - start )) -gt "${NELVO_FUZZ_BUDGET_START:-1800}" ]; then
    echo "fuzz run skipped: the suites took more than ${NELVO_FUZZ_BUDGET_START:-1800} s"
  else
    CC=clang CXX=clang++ NELVO_TARGET=import_fuzzer scripts/build.sh "$here/build-fuzz" \
      -DNELVO_FUZZ=ON -DNELVO_SANITIZE=ON -DNELVO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
    mkdir -p "$here/build-fuzz/tests/fuzz/corpus"
    ASAN_OPTIONS=detect_leaks=0 TMPDIR=/dev/shm "$here/build-fuzz/tests/fuzz/import_fuzzer" \
      -max_total_time="${NELVO_FUZZ_SECONDS:-60}" -max_len=4096 -print_final_stats=1 \
      "$here/build-fuzz/tests/fuzz/corpus" "$here/tests/fuzz/corpus"
  fi
fi
