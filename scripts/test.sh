#!/usr/bin/env bash
# Builds Kestrova with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
# Without a display it runs the tests inside a private Xvfb server; the end-to-end tests start
# their own Xvfb per game so their key presses never reach another window.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup-deps.sh

build=build-test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROVA_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

# Suppressions cover only leaks inside system libraries, each explained in the file.
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_tests=(ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 900)
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" "${run_tests[@]}"
else
  "${run_tests[@]}"
fi
