#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, then runs each for a while, starting from its
# seed corpus in tests/fuzz/corpus/<target>/. New inputs the fuzzer finds go to
# build-fuzz/fuzz-corpus/<target>/ (the seeds in the repository stay as they are); a crash, a
# hang or a sanitizer finding leaves its input in build-fuzz/fuzz-artifacts/<target>/.
#
#   scripts/fuzz.sh [seconds per target (default 60)] [target ...]   (targets: config placement
#                                                                     heightmap splatcache levelcheck
#                                                                     demo settings)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
shift || true

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/*Fuzz.cpp; do
    name=$(basename "$source" Fuzz.cpp)
    targets+=("${name,,}")
  done
fi

command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (apt-get install clang libclang-rt-14-dev)" >&2; exit 2; }

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTROVA_FUZZ=ON \
  -DKESTROVA_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

# The largest input each target reads in full (header bytes and the biggest image it makes).
declare -A max_len=([config]=1024 [placement]=12000 [heightmap]=16400 [splatcache]=8192 [levelcheck]=4200 [demo]=8192 [settings]=2048)

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"

failed=()
for target in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$target"
  artifacts="$build/fuzz-artifacts/$target"
  log="$build/fuzz-$target.log"
  mkdir -p "$corpus" "$artifacts"
  echo "fuzz: $target for $seconds s"
  set +e
  # -close_fd_mask=1: the game's messages for refused inputs would flood the log.
  "$build/tests/fuzz/fuzz_$target" "$corpus" "tests/fuzz/corpus/$target" -max_total_time="$seconds" \
    -timeout=25 -rss_limit_mb=4096 -max_len="${max_len[$target]:-4096}" -close_fd_mask=1 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" >"$log" 2>&1
  status=$?
  set -e
  runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  coverage=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 || true)
  echo "fuzz: $target: exit status $status, ${runs:-?} inputs run, $coverage, corpus $(ls "$corpus" | wc -l) files"
  if [ "$status" -ne 0 ]; then
    failed+=("$target")
    grep -E "ERROR|SUMMARY|runtime error|invariant|Test unit written" "$log" | head -n 20 || true
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: findings in: ${failed[*]} (inputs in $build/fuzz-artifacts/, logs in $build/fuzz-*.log)" >&2
  exit 1
fi
echo "fuzz: no findings"
