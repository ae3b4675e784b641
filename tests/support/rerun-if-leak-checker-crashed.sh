#!/usr/bin/env bash
# Runs one test program (its command line is this script's arguments) and passes on its output
# and exit status; when LeakSanitizer itself crashed at exit, runs it once more.
#
# The leak checker stops every thread at exit to read its stack, and now and then its own
# helper thread faults doing so ("Tracer caught signal 11 ... LeakSanitizer has encountered a
# fatal error"): about once in several thousand processes on a busy machine, in whichever test
# happens to be exiting. That is no leak and no failed check, yet it fails the test. A real leak
# report ("detected memory leaks") or any other failure is never run again.
set -uo pipefail
log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ] && grep -q "LeakSanitizer has encountered a fatal error" "$log" &&
   ! grep -q "LeakSanitizer: detected memory leaks" "$log"; then
  echo "rerun-if-leak-checker-crashed: the leak checker crashed, not the test; running it once more"
  "$@"
  status=$?
fi
exit "$status"
