#!/usr/bin/env bash
# The rerun wrapper: a crash of the leak checker runs the program once more; a leak report, a
# failed test and a pass are passed on as they are, once.
set -euo pipefail
wrapper="$(dirname "$0")/rerun-if-leak-checker-crashed.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A fake test program: prints what the case says on its first run, passes on later runs.
cat >"$work/program" <<'PROGRAM'
#!/usr/bin/env bash
runs_file="$1"; shift
runs=$(( $(cat "$runs_file" 2>/dev/null || echo 0) + 1 ))
echo "$runs" >"$runs_file"
if [ "$runs" -eq 1 ]; then printf '%b\n' "$1"; exit "$2"; fi
echo "[  PASSED  ] 1 test."
PROGRAM
chmod +x "$work/program"

check() { # name, first output, first status, expected status, expected runs
  local runs_file="$work/$1.runs" status=0
  "$wrapper" "$work/program" "$runs_file" "$2" "$3" >"$work/$1.out" 2>&1 || status=$?
  local runs; runs=$(cat "$runs_file")
  if [ "$status" -ne "$4" ] || [ "$runs" -ne "$5" ]; then
    echo "FAIL $1: exit $status after $runs runs (expected exit $4 after $5 runs)"; cat "$work/$1.out"; exit 1
  fi
  echo "ok $1"
}

crash='[  PASSED  ] 1 test.\nTracer caught signal 11: addr=0x1578\n==1==LeakSanitizer has encountered a fatal error.'
leak='==1==ERROR: LeakSanitizer: detected memory leaks\nDirect leak of 8 byte(s)\n==1==LeakSanitizer has encountered a fatal error.'
check checker_crash "$crash" 1 0 2
check leak_report "$leak" 1 1 1
check failed_test '[  FAILED  ] 1 test' 1 1 1
check passed '[  PASSED  ] 1 test.' 0 0 1
grep -q "Tracer caught signal 11" "$work/checker_crash.out" || { echo "FAIL: the first run's output was not passed on"; exit 1; }
