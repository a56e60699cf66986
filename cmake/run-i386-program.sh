#!/bin/sh
# Runs an i386 program: the i386 build's tests and their discovery (the toolchain file makes this
# CMake's emulator). Natively where this machine's kernel runs i386 programs, under qemu-i386
# (Debian's qemu-user) where it does not; NELVO_I386_RUN=native or NELVO_I386_RUN=qemu asks for one
# way (scripts/test.sh runs the 32-bit tests under qemu-i386 also where they run natively).
#
# A program under qemu-i386 finds the emulator in NELVO_EMULATOR, so that it starts its own child
# processes under it too (tests/support/ChildProcess.cpp): the kernel refuses to run the program
# itself where it runs no i386 program, and runs it natively, not as its parent, where it does.
# The variable is set here only, for the program this starts, and cleared for a native one.
set -eu
way="${NELVO_I386_RUN:-}"
if [ -z "$way" ]; then
  if /lib/ld-linux.so.2 --version >/dev/null 2>&1; then way=native; else way=qemu; fi
fi
case "$way" in
  native)
    unset NELVO_EMULATOR
    exec "$@" ;;
  qemu)
    if ! emulator="$(command -v qemu-i386)"; then
      echo "run-i386-program.sh: no qemu-i386 to run $1 (scripts/install-deps.sh installs qemu-user)" >&2
      exit 127
    fi
    export NELVO_EMULATOR="$emulator"
    exec "$emulator" "$@" ;;
  *)
    echo "run-i386-program.sh: NELVO_I386_RUN is native or qemu, not '$way'" >&2
    exit 2 ;;
esac
