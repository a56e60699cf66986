#!/usr/bin/env bash
# Main job: install the dependencies, build the plug-in (x86-64 and i386), then load the x86-64
# one in a host and print what the host sees.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash scripts/install-deps.sh
scripts/build.sh "$here/build"
# The i386 deliverable, build-i386/Nelvotrix-32-R.so (its tests are built by scripts/test.sh).
NELVO_TARGET=nelvotrix_plugin scripts/build-i386.sh "$here/build-i386" "$here/build"
exec "$here/scripts/demo.sh" "$here/build"
