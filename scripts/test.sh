#!/usr/bin/env bash
# Builds and runs every test: the normal build, then the i386 build with its 32-bit tests, then
# the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer, then bounded
# libFuzzer runs (clang, ASan) over the readers of outside input. Each stage builds only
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
# The end of the output names the failed tests and repeats the lines that tell why (the start of
# a long run's output may be cut off where it is kept).
failed=()
failure_lines=""
run_tests() {
  local dir="$1" name="$2"; shift 2
  local temporary="$dir/Testing/Temporary"
  rm -f "$temporary/LastTestsFailed.log"
  if ! ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 "$@"; then
    local names="" lines=""
    [ -f "$temporary/LastTestsFailed.log" ] && names="$(tr '\n' ' ' < "$temporary/LastTestsFailed.log")"
    [ -f "$temporary/LastTest.log" ] && lines="$({ grep -E -A4 \
      ': Failure$|ERROR: AddressSanitizer|runtime error:|\*\*\*Timeout|Exception:' \
      "$temporary/LastTest.log" || true; } | head -n 60)"
    failed+=("$name: $names")
    [ -n "$lines" ] && failure_lines+="$lines"$'\n'
  fi
  return 0
}

# The normal build: everything, the benchmarks and tools included, and every test.
scripts/build.sh "$here/build"
stage_done "normal build"
# Each test program runs whole, its tests in an order shuffled with one seed for the whole stage
# (tests/CMakeLists.txt: "whole"), beside the tests that are not GoogleTest programs; a test that
# depends on another's state or order fails here. NELVO_TEST_SEED=<n> repeats an order. (CTest
# starts these longest first, from the times of its last run: the longest programs bound the
# stage.)
# Run as root, the programs that touch owners, modes and permissions run once more as the user
# nelvotrix-tests (tests/support/as-unprivileged-user.sh). Where a folder above the work tree lets
# no other user in (a clone in /root), that user alone is let through it (search only, no listing)
# for the normal stage, and each such folder's access list is put back as it was after it. The
# folders are taken from the top down and only those whose own rights stop the user get the entry:
# in a folder that others may read, an entry of the user's own would take reading from the user.
acl_saved=""
put_back_access_lists() {
  if setfacl --restore="$acl_saved"; then
    rm -f "$acl_saved"
  else
    echo "== could not put back the access lists of the folders above the work tree:" \
      "setfacl --restore=$acl_saved" >&2
    return 1
  fi
}
if [ "$(id -u)" = 0 ] && getent passwd nelvotrix-tests >/dev/null; then
  above=()
  folder="$(cd "$here/build" && pwd -P)" # the folders themselves, not links to them
  while [ "$folder" != / ]; do
    above=("$folder" "${above[@]}")
    folder="$(dirname "$folder")"
  done
  for folder in "${above[@]}"; do
    setpriv --reuid=nelvotrix-tests --regid=nelvotrix-tests --init-groups -- test -x "$folder" && continue
    if [ -z "$acl_saved" ]; then
      acl_saved="$(mktemp)"
      trap put_back_access_lists EXIT
    fi
    if getfacl --absolute-names "$folder" >> "$acl_saved" && setfacl -m u:nelvotrix-tests:x "$folder"; then
      echo "== let nelvotrix-tests through $folder for the normal tests (search only)"
    else
      echo "== could not let nelvotrix-tests through $folder: its runs of the tests fail" >&2
      break
    fi
  done
fi
seed="${NELVO_TEST_SEED:-$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))}"
echo "== normal tests in shuffled order, seed $seed (repeat: NELVO_TEST_SEED=$seed scripts/test.sh)"
export GTEST_RANDOM_SEED="$seed"
run_tests "$here/build" "normal tests (seed $seed)" -C Shuffled -L whole
unset GTEST_RANDOM_SEED
if [ -n "$acl_saved" ]; then
  put_back_access_lists || failed+=("access lists above the work tree not put back ($acl_saved)")
  trap - EXIT
fi
stage_done "normal tests"

# The i386 build after the 64-bit suite: the 32-bit plug-in and only the tests that need it
# (tests/deliverables), including the 64-bit test program of the build above. The 32-bit programs
# run natively where this kernel runs i386 programs, and under qemu-i386 on every machine (the
# only way where the kernel runs none): a test program under an emulator starts its children
# under it, which only a run under qemu-i386 shows (cmake/run-i386-program.sh).
if [ "${NELVO_SKIP_I386:-0}" != "1" ]; then
  scripts/build-i386.sh "$here/build-i386" "$here/build"
  stage_done "i386 build"
  if /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
    echo "== i386 tests, run natively"
    NELVO_I386_RUN=native run_tests "$here/build-i386" "i386 tests (native)" --schedule-random
    stage_done "i386 tests (native)"
    echo "== i386 tests, run under qemu-i386 (the x86-64 program among them ran above)"
    NELVO_I386_RUN=qemu run_tests "$here/build-i386" "i386 tests (qemu-i386)" --schedule-random -LE x86-64
  else
    echo "== i386 tests, run under qemu-i386 (this kernel runs no i386 program)"
    NELVO_I386_RUN=qemu run_tests "$here/build-i386" "i386 tests (qemu-i386)" --schedule-random
  fi
  stage_done "i386 tests (qemu-i386)"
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

# The fuzz runs over the readers of outside input, bounded in time together: bank and preset files
# a third of it, the layout, local settings and compatibility files, skin images and the record in
# a presets file's lock file two fifteenths each.
# Each runs with a small stack (256 KiB for the thread that reads), so that a reader that descends
# once per nesting level on it fails within the inputs' 4 KiB. An input that takes longer than 10 s
# is a failure of its own (a reader that never ends), not a stage that waits.
if [ "${NELVO_SKIP_FUZZ:-0}" != "1" ]; then
  fuzzers="import_fuzzer layout_fuzzer settings_fuzzer map_fuzzer skin_fuzzer log_record_fuzzer"
  CC=clang CXX=clang++ NELVO_TARGET="$fuzzers" scripts/build.sh "$here/build-fuzz" \
    -DNELVO_FUZZ=ON -DNELVO_SANITIZE=ON -DNELVO_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
  stage_done "fuzz build"
  total="${NELVO_FUZZ_SECONDS:-60}"
  for fuzzer in $fuzzers; do
    name="${fuzzer%_fuzzer}"
    if [ "$name" = import ]; then seconds=$(( total / 3 )); seeds="$here/tests/fuzz/corpus"
      corpus="$here/build-fuzz/tests/fuzz/corpus"
    else seconds=$(( total * 2 / 15 )); seeds="$here/tests/fuzz/${name}_corpus"
      corpus="$here/build-fuzz/tests/fuzz/${name}_corpus"; fi
    mkdir -p "$corpus"
    echo "-- $fuzzer: $seconds s"
    # Its scratch files go to a folder of this run, removed afterwards also when the fuzzer (or
    # this run) was ended before it could remove them itself.
    if ! scratch="$(mktemp -d /dev/shm/nelvo-fuzz.XXXXXX)"; then
      failed+=("$fuzzer: no scratch folder"); continue
    fi
    trap 'rm -rf "$scratch"' EXIT
    if ! (ulimit -s 256 && ASAN_OPTIONS=detect_leaks=0 TMPDIR="$scratch" "$here/build-fuzz/tests/fuzz/$fuzzer" \
      -max_total_time="$seconds" -timeout=10 -max_len=4096 -print_final_stats=1 "$corpus" "$seeds"); then
      failed+=("$fuzzer")
    fi
    rm -rf "$scratch"
    trap - EXIT
  done
  stage_done "fuzz runs"
fi
echo "all stages: $(( $(date +%s) - start )) s"
if [ ${#failed[@]} -gt 0 ]; then
  [ -n "${failure_lines//$'\n'/}" ] && printf '== why the tests failed (first lines):\n%s' "$failure_lines"
  printf 'failed: %s\n' "${failed[@]}"
  exit 1
fi
