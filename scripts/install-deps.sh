#!/usr/bin/env bash
# Installs everything the build and the tests need from Debian's archive and fetches the
# SQLCipher source into a cache folder outside the work tree. Idempotent.
set -euo pipefail

SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache="${NELVOTRIX_CACHE:-$HOME/.cache/nelvotrix}"

src_list=/etc/apt/sources.list.d/nelvotrix-src.sources
if [ ! -f "$src_list" ]; then
  $SUDO tee "$src_list" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: trixie
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
fi
bpo_list=/etc/apt/sources.list.d/nelvotrix-backports.sources
if [ ! -f "$bpo_list" ]; then
  $SUDO tee "$bpo_list" >/dev/null <<'SRC'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
fi

# The i386 build: Debian's multiarch gives the 32-bit libraries beside the 64-bit ones.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build ccache lld pkg-config dpkg-dev tcl \
  juce-modules-source fst-dev libssl-dev \
  libx11-dev libxext-dev libxi-dev libxrandr-dev libxinerama-dev libxcursor-dev libfreetype-dev libfontconfig-dev \
  libasound2-dev libcurl4-openssl-dev libffi-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  acl xvfb xauth x11-apps openbox imagemagick valgrind clang libclang-rt-14-dev \
  dpf-plugins-vst dragonfly-reverb-vst zynaddsubfx-vst zam-plugins libsqlite3-dev >/dev/null
$SUDO apt-get install -y -qq -t bookworm-backports sqlcipher >/dev/null
# The i386 build and its tests: -m32 compilers, the :i386 development packages, and the
# libraries that the i386 build of Debian's DPF plug-ins (downloaded by the build) loads.
$SUDO apt-get install -y -qq --no-install-recommends \
  g++-multilib libssl-dev:i386 \
  libx11-dev:i386 libxext-dev:i386 libxi-dev:i386 libxrandr-dev:i386 libxinerama-dev:i386 libxcursor-dev:i386 libxtst-dev:i386 \
  libfreetype-dev:i386 libfontconfig-dev:i386 libpng-dev:i386 libjpeg-dev:i386 libffi-dev:i386 \
  libgtest-dev:i386 libgmock-dev:i386 libgl1:i386 >/dev/null
# qemu-i386: a kernel without IA-32 emulation runs no i386 program, and the 32-bit tests then run
# under it; where the kernel runs them, the tests run under it as well (scripts/test.sh).
$SUDO apt-get install -y -qq --no-install-recommends qemu-user >/dev/null

# Run as root (as CI runs), the test programs that touch owners, modes and permissions run once
# more as this user, who has no privileges (tests/support/as-unprivileged-user.sh): a test that
# assumes root fails there. A user who is not root runs every test without privileges already.
if [ "$(id -u)" = "0" ] && ! getent passwd nelvotrix-tests >/dev/null; then
  useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
    nelvotrix-tests
fi

mkdir -p "$cache"
if ! ls "$cache"/sqlcipher_*.orig.tar.* >/dev/null 2>&1; then
  (cd "$cache" && apt-get source --download-only sqlcipher/trixie)
fi
echo "dependencies ready; SQLCipher source in $cache"
