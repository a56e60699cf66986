#!/usr/bin/env bash
# Configures and builds the i386 (32-bit) build: the plug-in Nelvotrix-32-R.so and, to test it,
# only the fixtures, the raw host and the tests of tests/deliverables.
#
#   scripts/build-i386.sh [folder] [64-bit build folder] [extra cmake options...]
#
# The 64-bit build folder (default: build) holds the 64-bit test program that this build's CTest
# runs beside a 32-bit plug-in. NELVO_JOBS as for scripts/build.sh; NELVO_TARGET (default: the
# plug-in and the 32-bit tests) builds one target only.
set -euo pipefail
export NELVO_TARGET="${NELVO_TARGET:-deliverables_i386}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$here/build-i386}"; shift || true
peer="${1:-$here/build}"; shift || true
exec "$here/scripts/build.sh" "$dir" \
  "-DCMAKE_TOOLCHAIN_FILE=$here/cmake/i386-linux-gnu.toolchain.cmake" \
  -DNELVO_TEST_AREAS=deliverables -DNELVO_BUILD_BENCH=OFF "-DNELVO_PEER_BUILD_DIR=$peer" "$@"
