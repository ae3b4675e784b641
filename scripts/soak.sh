#!/usr/bin/env bash
# Soak test: plays the default level with random input (walking, turning, jumping, E, every
# function key) on a private Xvfb, then quits with Escape. Passes when the game never stops on
# its own, exits with status 0, and its resident memory grows by less than 5 % from the end of
# the first minute to the end of the play. A long run first visits every render state (see
# tour below); if that takes longer than a minute on a slow machine, the baseline is taken
# when it ends.
#
# Runs shorter than ten minutes (the 60-second one in the test command) end the warm-up after
# a third of the play and only catch a runaway leak (growth below 50 %): in the first minutes
# the allocator and the GL driver are still reaching the high-water mark of their working set
# (new views of the island need new buffers), and under AddressSanitizer its quarantine of
# freed blocks is still filling, so a few per cent say nothing yet.
#
#   scripts/soak.sh [seconds (default 1200)] [kestrova binary] [ready working directory]
#
# The working directory (default build/run) is copied to a temporary folder first, so the
# terrain cache the game may write never lands in the build. SOAK_SEED fixes the random input.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
duration=${1:-1200}
binary=$(realpath "${2:-$root/build/kestrova}")
rundir=$(realpath "${3:-$root/build/run}")
seed=${SOAK_SEED:-20240601}
[[ $duration =~ ^[0-9]+$ ]] || { echo "usage: scripts/soak.sh [seconds] [kestrova binary] [working directory]" >&2; exit 2; }
if (( duration >= 600 )); then
  warmup=60
  growth_limit_percent=5
else
  warmup=$((duration / 3))
  growth_limit_percent=50
fi

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "soak: $tool is missing (scripts/setup-deps.sh installs it)" >&2; exit 2; }
done
[ -x "$binary" ] || { echo "soak: no game binary at $binary" >&2; exit 2; }
[ -f "$rundir/config/vars.txt" ] || { echo "soak: $rundir is not a ready working directory" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrova-soak-XXXXXX")
[ -n "${KESTROVA_KEEP_SOAK_DIR:-}" ] && KEEP_FOLDER_NOTE="soak: kept"
source "$root/scripts/lib/cleanup.sh"
# A game that stopped answering must not outlive the soak: it is killed outright.
clean_up_on_exit "$work" KILL

fail() {
  echo "soak: FAILED: $*" >&2
  echo "soak: last lines of the game's output:" >&2
  tail -n 30 "$work/game.log" >&2 || true
  exit 1
}

# The game ended by itself: collect its exit status for the message.
stopped() {
  set +e
  wait "$game_pid"
  local status=$?
  set -e
  game_pid=""
  fail "$1 (exit status $status)"
}

cp -r "$rundir/." "$work/"

source "$root/scripts/lib/private-display.sh"
start_private_display "$work" || fail "Xvfb did not start"

# The game's stdin is empty, so a fatal error's wait for a key ends at once.
start_game() {
  (cd "$work" && exec "$binary" </dev/null >"$work/game.log" 2>&1) &
  game_pid=$!
}
start_game

alive() { kill -0 "$game_pid" 2>/dev/null && [ "$(awk '/^State:/ {print $2}' "/proc/$game_pid/status" 2>/dev/null)" != Z ]; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$game_pid/status" 2>/dev/null || echo 0; }
# Unlike the library's xdo, a failed or hung call is ignored here (after its 10 s): random
# input is not the game's failure, and the checks below still end the play.
xdo() { timeout 10 xdotool "$@" >/dev/null 2>&1 || true; }

# The software renderer is slow under sanitizers. A start that the X server cut off before the
# game had its GL context (on a loaded machine Xvfb now and then drops a new connection) is the
# server's hiccup, not the game's: it is started again, twice at most.
for attempt in 1 2 3; do
  window=$(find_game_window 300 "$game_pid") && break
  alive && fail "no game window after 300 s"
  if ((attempt < 3)) && display_dropped_game "$work/game.log"; then
    wait "$game_pid" || true
    mv "$work/game.log" "$work/game-failed-start-$attempt.log"
    echo "soak: the X server cut off the game's start ($(grep -m1 'Engine Error' "$work/game-failed-start-$attempt.log")); starting it again" >&2
    sleep 0.5
    start_game
    continue
  fi
  stopped "the game ended before its window appeared"
done
xdo windowfocus --sync "$window"

RANDOM=$seed
# Held keys are sampled once per frame, and a frame may take a good part of a second here.
xdo keydown Return; sleep 1.5; xdo keyup Return

start=$SECONDS
baseline_kb=""
last_kb=0
peak_kb=0
samples=0
series=""
next_sample=$start
actions=0
# Every function key once in a shuffled order first, then at random among everything else.
function_keys=(F1 F2 F3 F4 F5 F6 F7 F8 F9)
for i in "${!function_keys[@]}"; do
  j=$((RANDOM % ${#function_keys[@]}))
  tmp=${function_keys[$i]}; function_keys[$i]=${function_keys[$j]}; function_keys[$j]=$tmp
done
pending_function_keys=("${function_keys[@]}")
declare -A presses=()

# Every action goes to input.log with its time, to match against the memory samples.
press() {
  presses[$1]=$(( ${presses[$1]:-0} + 1 ))
  echo "$((SECONDS - start)) $1" >>"$work/input.log"
}

frames() {
  local count
  count=$(grep -c '^FPS: ' "$work/game.log" 2>/dev/null || true)
  echo "${count:-0}"
}
# Waits until the game has drawn two more frames (F2 prints a line per frame), at most 30 s.
wait_frames() {
  local target=$(( $(frames) + 2 ))
  for _ in $(seq 1 300); do
    (( $(frames) >= target )) && return 0
    alive || return 0
    sleep 0.1
  done
}

# The render states: every combination of wireframe (F3), texture filter (F4), culling (F8)
# and blending (F9) at each of the five mipmap modes (F5), each drawn for a couple of frames
# in a new direction. The software renderer compiles and keeps a shader variant per state it
# meets, and culling off or wireframe draws the most at once; a long run visits them all in
# its first minute, so that what the memory check sees after it is growth, not those caches.
tour() {
  xdo key F2; press F2
  wait_frames
  # A Gray code over four switches: one press per step, all 16 combinations, back to the start.
  local steps=(F3 F4 F3 F8 F3 F4 F3 F9 F3 F4 F3 F8 F3 F4 F3 F9)
  for _ in 1 2 3 4 5; do
    for key in "${steps[@]}"; do
      xdo key "$key"; press "$key"
      xdo mousemove_relative -- 45 0
      wait_frames
    done
    xdo key F5; press F5
    wait_frames
  done
  xdo key F2; press F2
}
if (( duration >= 600 )); then
  tour
  (( SECONDS - start > warmup )) && warmup=$((SECONDS - start))
  echo "soak: render-state tour done after $((SECONDS - start)) s"
fi

while (( SECONDS - start < duration )); do
  alive || stopped "the game stopped on its own after $((SECONDS - start)) s of play"
  if (( SECONDS >= next_sample )); then
    last_kb=$(rss_kb)
    (( last_kb > peak_kb )) && peak_kb=$last_kb
    if [ -z "$baseline_kb" ] && (( SECONDS - start >= warmup )); then
      baseline_kb=$last_kb
      peak_kb=$last_kb
    fi
    samples=$((samples + 1))
    series+=" $((SECONDS - start))s:$((last_kb / 1024))"
    echo "$((SECONDS - start)) rss ${last_kb} kB" >>"$work/input.log"
    next_sample=$((SECONDS + 5))
  fi

  actions=$((actions + 1))
  if (( ${#pending_function_keys[@]} > 0 && RANDOM % 4 == 0 )); then
    key=${pending_function_keys[0]}
    pending_function_keys=("${pending_function_keys[@]:1}")
    xdo key "$key"; press "$key"
    continue
  fi
  case $((RANDOM % 10)) in
    0|1|2) # walk for a while, sometimes two keys at once
      keys=(w a s d)
      first=${keys[$((RANDOM % 4))]}
      second=${keys[$((RANDOM % 4))]}
      xdo keydown "$first"; [ $((RANDOM % 3)) -eq 0 ] && xdo keydown "$second"
      sleep "0.$((2 + RANDOM % 8))"
      xdo keyup "$first"; xdo keyup "$second"
      press walk ;;
    3|4) # look around
      xdo mousemove_relative -- $((RANDOM % 201 - 100)) $((RANDOM % 81 - 40))
      press turn ;;
    5) # jump, with Space or Q
      if (( RANDOM % 2 )); then xdo key space; else xdo key q; fi
      press jump ;;
    6) # take, drop or deliver
      xdo key e; press E ;;
    7) # a function key at random
      key=F$((1 + RANDOM % 9)); xdo key "$key"; press "$key" ;;
    8) # slow frames for a moment, then the intro key again
      if (( RANDOM % 2 )); then xdo keydown l; sleep 0.3; xdo keyup l; press L; else xdo key Return; press Return; fi ;;
    9) sleep 0.2 ;;
  esac
done
alive || stopped "the game stopped on its own at the end of the play"
last_kb=$(rss_kb)
(( last_kb > peak_kb )) && peak_kb=$last_kb
[ -n "$baseline_kb" ] || baseline_kb=$last_kb

# Quit: Escape held until the game notices it at the top of a frame.
xdo keydown Escape
status=""
for _ in $(seq 1 1200); do
  if ! alive; then
    set +e
    wait "$game_pid"
    status=$?
    set -e
    game_pid=""
    break
  fi
  sleep 0.1
done
xdo keyup Escape
[ -n "$status" ] || fail "the game did not end within 120 s of Escape"

percent() { awk -v from="$1" -v to="$2" 'BEGIN { printf "%.2f", (from > 0) ? (to - from) * 100 / from : 0 }'; }
growth=$(percent "$baseline_kb" "$last_kb")
peak_growth=$(percent "$baseline_kb" "$peak_kb")
echo "soak: seed $seed, $duration s of play, $actions actions, $samples memory samples"
summary=""
for key in "${!presses[@]}"; do summary+=" $key=${presses[$key]}"; done
echo "soak: input:$summary"
echo "soak: resident memory after ${warmup} s ${baseline_kb} kB, at the end ${last_kb} kB (${growth} %), peak ${peak_kb} kB (${peak_growth} %)"
echo "soak: resident memory in MB over the play:$series"
echo "soak: exit status $status"
[ "$status" -eq 0 ] || fail "exit status $status, expected 0"
awk -v g="$growth" -v limit="$growth_limit_percent" 'BEGIN { exit !(g + 0 < limit + 0) }' ||
  fail "resident memory grew by ${growth} % after the warm-up (limit ${growth_limit_percent} %)"
for key in F1 F2 F3 F4 F5 F6 F7 F8 F9; do
  [ -n "${presses[$key]:-}" ] || fail "$key was never pressed"
done
echo "soak: passed"
