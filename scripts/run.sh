#!/usr/bin/env bash
# Main job: install the dependencies, build the x86-64 plug-in and the two command-line tools the
# job uses, then load the plug-in in a host and print what the host sees. The i386 plug-in has a
# command of its own (scripts/build-i386.sh); scripts/test.sh builds and tests both.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash scripts/install-deps.sh
NELVO_TARGET="nelvotrix_plugin nelvo-host nelvo-import" scripts/build.sh "$here/build"
exec "$here/scripts/demo.sh" "$here/build"
