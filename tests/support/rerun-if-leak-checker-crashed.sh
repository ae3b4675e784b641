#!/usr/bin/env bash
# Runs one test program (its command line is this script's arguments) and passes on its output
# and exit status; when LeakSanitizer itself crashed at exit, runs it again, up to twice, after
# a pause.
#
# The leak checker stops every thread at exit and reads their stacks from a helper thread, and
# now and then that helper faults ("Tracer caught signal 11 ... LeakSanitizer has encountered a
# fatal error"), in whichever test happens to be exiting: seen when many sanitized games ran at
# once and memory was short, and then in the next run started at once too. That is no leak and
# no failed check, yet it fails the test. A real leak report ("detected memory leaks") or any
# other failure is never run again.
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT

checker_crashed() {
  grep -q "LeakSanitizer has encountered a fatal error" "$log" &&
    ! grep -q "LeakSanitizer: detected memory leaks" "$log"
}

"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
for attempt in 2 3; do
  if [ "$status" -eq 0 ] || ! checker_crashed; then
    break
  fi
  echo "rerun-if-leak-checker-crashed: the leak checker crashed, not the test; run $attempt in ${RERUN_PAUSE_SECONDS:-5} s"
  sleep "${RERUN_PAUSE_SECONDS:-5}"
  "$@" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
done
exit "$status"
