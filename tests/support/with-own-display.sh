#!/usr/bin/env bash
# Runs a program on an X display of its own: a new Xvfb server for this one run, so that windows,
# focus, stacking and the pointer are never shared with another test running at the same time.
#
#   tests/support/with-own-display.sh <program> [arguments...]
#
# The display number is drawn at random from a range far above the usual ones, and the server
# itself takes the number's lock file atomically: when two runs draw the same number, one server
# refuses to start and its run draws again. (A search for a free number before the server starts,
# as xvfb-run -a does, races when many start at once; and Xvfb's own search, -displayfd alone,
# begins at :0, the display that JUCE falls back to in a program that has no DISPLAY.)
# Listing a GoogleTest program's tests (--gtest_list_tests, as the build's test discovery does)
# opens no window and runs the program directly.
set -uo pipefail

for arg in "$@"; do
  if [ "$arg" = "--gtest_list_tests" ]; then
    exec "$@"
  fi
done

folder="$(mktemp -d "${TMPDIR:-/tmp}/own-display.XXXXXX")" || exit 1
server=""
number=""
# The server is asked to end and given five seconds before it is killed: a test run never waits
# on a server that does not end.
stop_server() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    for _ in $(seq 1 50); do
      kill -0 "$server" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$folder"
}

for attempt in $(seq 1 20); do
  candidate=$(( 1000 + RANDOM % 30000 ))
  rm -f "$folder/ready"
  mkfifo "$folder/ready" || break
  # The server writes the number to descriptor 3 once it accepts connections, and closes it
  # without a number when it cannot start.
  # Its output goes to its log, never to the test's own output, which the test runner reads to
  # its end.
  Xvfb ":$candidate" -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp \
    3>"$folder/ready" >"$folder/xvfb.log" 2>&1 &
  server=$!
  reported=""
  read -r -t 30 reported <"$folder/ready" || true
  if [ "$reported" = "$candidate" ]; then
    number=$candidate
    break
  fi
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  server=""
done

if [ -z "$number" ]; then
  echo "with-own-display.sh: Xvfb did not start" >&2
  cat "$folder/xvfb.log" >&2
  stop_server
  exit 1
fi

export DISPLAY=":$number"
unset XAUTHORITY
"$@" &
program=$!
# A test run that is stopped stops the program too, and then the server.
trap 'kill -TERM "$program" 2>/dev/null' TERM INT HUP
while true; do
  wait "$program"
  status=$?
  # wait returns early (above 128) when a trapped signal arrives; the program may still run.
  if ! kill -0 "$program" 2>/dev/null; then
    break
  fi
done
stop_server
exit "$status"
