#!/usr/bin/env bash
# Builds and runs every test: the normal build, then the same suite built with
# AddressSanitizer and UndefinedBehaviorSanitizer. GUI tests run under Xvfb.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
jobs="$(nproc)"

run_suite() {
  local dir="$1"; shift
  scripts/build.sh "$dir" "$@"
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

run_suite "$here/build"
if [ "${NELVO_SKIP_ASAN:-0}" != "1" ]; then
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite "$here/build-asan" -DNELVO_SANITIZE=ON -DNELVO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
fi
