#!/usr/bin/env bash
# The rerun wrapper: a crash of the leak checker runs the program again, at most three runs in
# all; a leak report, a failed test and a pass are passed on as they are, once.
set -euo pipefail
export RERUN_PAUSE_SECONDS=0
wrapper="$(dirname "$0")/rerun-if-leak-checker-crashed.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A fake test program: prints what the case says on its first runs (as many as the case's
# third word), passes on the runs after them.
cat >"$work/program" <<'PROGRAM'
#!/usr/bin/env bash
runs_file="$1"; shift
runs=$(( $(cat "$runs_file" 2>/dev/null || echo 0) + 1 ))
echo "$runs" >"$runs_file"
if [ "$runs" -le "${3:-1}" ]; then printf '%b\n' "$1"; exit "$2"; fi
echo "[  PASSED  ] 1 test."
PROGRAM
chmod +x "$work/program"

check() { # name, failing output, its status, how many runs fail, expected status, expected runs
  local runs_file="$work/$1.runs" status=0
  "$wrapper" "$work/program" "$runs_file" "$2" "$3" "$4" >"$work/$1.out" 2>&1 || status=$?
  local runs; runs=$(cat "$runs_file")
  if [ "$status" -ne "$5" ] || [ "$runs" -ne "$6" ]; then
    echo "FAIL $1: exit $status after $runs runs (expected exit $5 after $6 runs)"; cat "$work/$1.out"; exit 1
  fi
  echo "ok $1"
}

crash='[  PASSED  ] 1 test.\nTracer caught signal 11: addr=0x1578\n==1==LeakSanitizer has encountered a fatal error.'
leak='==1==ERROR: LeakSanitizer: detected memory leaks\nDirect leak of 8 byte(s)\n==1==LeakSanitizer has encountered a fatal error.'
check checker_crash "$crash" 1 1 0 2
check checker_crash_twice "$crash" 1 2 0 3
check checker_crash_every_time "$crash" 1 5 1 3
check leak_report "$leak" 1 1 1 1
check failed_test '[  FAILED  ] 1 test' 1 1 1 1
check passed '[  PASSED  ] 1 test.' 0 1 0 1
grep -q "Tracer caught signal 11" "$work/checker_crash.out" || { echo "FAIL: the first run's output was not passed on"; exit 1; }
