#!/bin/sh
# Runs a test program (the arguments) as the user nelvotrix-tests, who has no privileges, when it
# is started as root, as CI runs: a test that assumes root (giving a file to another user, reading
# what a file's mode forbids) then fails. The user's home and temporary folder are fresh folders
# of this run. Started by a user who is not root, it runs nothing and ends with 77 (CTest: skipped):
# every other run of the program is without privileges already.
#
# scripts/install-deps.sh, run as root, adds the user.
set -u
user=nelvotrix-tests
if [ "$(id -u)" != 0 ]; then
  echo "as-unprivileged-user.sh: not root: the program's other runs are without privileges already"
  exit 77
fi
if ! id -u "$user" >/dev/null 2>&1; then
  echo "as-unprivileged-user.sh: no user $user (scripts/install-deps.sh, run as root, adds it)" >&2
  exit 1
fi
as_user() {
  setpriv --reuid="$user" --regid="$user" --init-groups -- "$@"
}
if ! as_user test -x "$1"; then
  echo "as-unprivileged-user.sh: $user cannot run $1: a folder above the work tree lets it through only while scripts/test.sh runs its normal stage" >&2
  exit 1
fi
scratch="$(mktemp -d)" || exit 1
# Removed at the end, also when this run is ended by a signal (after the program it waits for).
trap 'rm -rf "$scratch"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
chmod 0755 "$scratch"
mkdir "$scratch/home" "$scratch/tmp"
chown "$user:" "$scratch/home" "$scratch/tmp"
HOME="$scratch/home" TMPDIR="$scratch/tmp" USER="$user" LOGNAME="$user" as_user "$@"
