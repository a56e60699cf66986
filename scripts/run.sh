#!/usr/bin/env bash
# Main job: install the dependencies, build the plug-in, then load it in a host and print what
# the host sees.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash scripts/install-deps.sh
scripts/build.sh "$here/build"
exec "$here/scripts/demo.sh" "$here/build"
