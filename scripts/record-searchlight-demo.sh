#!/usr/bin/env bash
# Records the search-light demo again: a called helicopter's light on the player, the frames
# bench/framerate.sh times after its route.
#
#   scripts/record-searchlight-demo.sh [BUILD_DIR [OUTPUT]]   (default build-release and
#                                                              demos/searchlight.kdm)
#
# The optimised game runs on the default level under a private Xvfb at 1280 × 720, from a copy
# of BUILD_DIR/run, with --record, and this script plays it: always the same presses at the
# same times (game time follows the clock while recording):
#  - F2 (the frame-rate lines show that frames run), Return for the intro, F7 at once: the first
#    flying helicopter, far off in the west, chases the player from its first change of course,
#    4.5 s into the game, if F7 came before it (otherwise only from its next, seconds later);
#  - a turn west and 8.2 s of walking towards it, to the eastern edge of the palm grove at
#    about (1385, 832), and a look down at the ground ahead;
#  - standing still under the crowns while the helicopter comes overhead (about 23 s in) and its
#    light settles on the player (about 24.5 s in): the beam stays on the player, but the crowns
#    block the helicopter's view, so the blood stays at 0;
#  - at 29.6 s a step back, out from under the crowns and still in the light: the helicopter
#    sees the player and the blood rises for about 3 s. Seen for 4 s the player would pass the
#    losing level (0.2): the blood rises by 0.1 a second while seen and always falls by 0.05;
#  - Escape at 32.9 s: the light has been on the player for over 8 s.
# The recording must end with blood above 0 and below the losing level, and played back with
# --timedemo it must end on the same line; only then is it written to OUTPUT. Frame times differ
# from run to run, so every recording ends a little differently: the tests hold the shipped
# demo's end line (tests/e2e/DemoE2ETest.cpp), to be updated with a new recording.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-release}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
output=${2:-$root/demos/searchlight.kdm}
case "$output" in /*) ;; *) output="$root/$output" ;; esac

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTROVA_BENCH=ON -DKESTROVA_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j2 --target kestrova game_data materials >/dev/null

work=$(mktemp -d)
source "$root/scripts/lib/cleanup.sh"
clean_up_on_exit "$work"
source "$root/scripts/lib/private-display.sh"
start_private_display "$work" || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }

# A copy of the ready folder, so the terrain cache the game paints never lands in the build.
cp -r "$build/run" "$work/run"
out="$work/record.txt"
(cd "$work/run" && exec timeout -k 5 600 "$build/kestrova" --record searchlight.kdm </dev/null >"$out" 2>&1) &
game_pid=$!
find_game_window 300 "$game_pid" >/dev/null ||
  { echo "the game did not open its window:" >&2; cat "$out" >&2; exit 1; }

# The first frame runs as the window shows, and game time follows the clock from there: the
# helicopter's course is timed in game time, so the later presses are timed from this moment.
started=$(date +%s.%N)
at() { sleep "$(awk -v s="$started" -v t="$1" -v now="$(date +%s.%N)" 'BEGIN { d = s + t - now; print (d > 0 ? d : 0) }')"; }
# Frames can take a good part of a second here: hold keys long enough that a frame sees them.
hold() { xdo keydown "$1"; sleep "$2"; xdo keyup "$1"; }
sleep 1
xdo key F2
for _ in $(seq 240); do grep -q '^FPS: ' "$out" && break; sleep 0.5; done
grep -q '^FPS: ' "$out" || { echo "no FPS lines within 120 s of F2:" >&2; tail -20 "$out" >&2; exit 1; }
sleep 0.5
hold Return 0.8
xdo key F7
sleep 0.5
# The helicopter starts at (528, 840), the player at (1832, 1024) looking east (one pixel of
# motion turns the view by a degree).
xdo mousemove_relative -- -157 0
sleep 0.5
hold w 8.2
sleep 0.3
xdo mousemove_relative -- 0 25
at 30.4
hold s 0.5
at 32.7
xdo keydown Escape; sleep 1.5; xdo keyup Escape
for _ in $(seq 60); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.5; done
# Without this the wait below would sit until the game's own time limit, minutes away.
kill -0 "$game_pid" 2>/dev/null && { echo "the game did not end within 30 s of Escape" >&2; exit 1; }
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" = 0 ] || { echo "the recording game ended with status $status:" >&2; tail -20 "$out" >&2; exit 1; }
grep -q '^F7: Call Helicopter$' "$out" || { echo "F7 did not call the helicopter:" >&2; tail -20 "$out" >&2; exit 1; }
# F7 must have come before the helicopter's first change of course (the demo's frames: elapsed
# milliseconds, then the events; F7 is scancode 64).
called_ms=$(awk 'NR > 4 { ms += $1 } / D64( |$)/ { print ms; exit }' "$work/run/searchlight.kdm")
if [ -z "$called_ms" ] || ((called_ms >= 4400)); then
  echo "F7 came ${called_ms:-never} ms into the game, too late for the helicopter's first change of course: record again" >&2
  exit 1
fi
recorded=$(grep '^Demo end: ' "$out" | tail -n 1)
echo "recorded:  $recorded"
blood=${recorded##*, blood }
if ! python3 -c 'import sys; sys.exit(0 if 0 < float(sys.argv[1]) <= 0.2 else 1)' "$blood"; then
  echo "the light's time on the player went otherwise (blood $blood, not above 0 and at most 0.2): record again" >&2
  exit 1
fi

played=$(cd "$work/run" && timeout -k 5 900 "$build/kestrova" --timedemo searchlight.kdm </dev/null 2>&1 | grep '^Demo end: ' | tail -n 1) || true
echo "played:    $played"
[ "$played" = "$recorded" ] || { echo "the timedemo does not end where the recording did" >&2; exit 1; }
mkdir -p "$(dirname "$output")"
cp "$work/run/searchlight.kdm" "$output"
echo "written:   $output"
