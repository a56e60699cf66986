#!/usr/bin/env bash
# Loads the built plug-in in the command-line host and prints what the host sees.
set -euo pipefail
build="${1:?build folder}"
"$build/tests/support/nelvo-host" "$build/Nelvotrix-64-R.so"
