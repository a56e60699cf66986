#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh [folder] [extra cmake options...]
# NELVO_JOBS sets the job count, NELVO_TARGET builds only the targets it names (separated by spaces).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="${1:-$here/build}"; shift || true
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$here"
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
# A new folder's optimised build writes line tables only (-g1): enough for a backtrace and for
# the sanitizers' reports, at three quarters of the compile time of the full debug information.
# Options given after the folder override this.
defaults=("-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$dir" "${generator[@]}" "${launcher[@]}" "${defaults[@]}" "$@"
elif [ $# -gt 0 ]; then
  cmake -S "$here" -B "$dir" "$@"
fi
targets=()
if [ -n "${NELVO_TARGET:-}" ]; then
  read -r -a names <<<"$NELVO_TARGET"
  targets=(--target "${names[@]}")
fi
cmake --build "$dir" -j "${NELVO_JOBS:-$(nproc)}" "${targets[@]}"
