#!/usr/bin/env bash
# Frame rate of the real game, and the yardstick to read it by.
#
#   bench/framerate.sh [BUILD_DIR]        (default build-release; one configured with
#                                          -DKESTROVA_FRAME_PROFILE=ON also prints the breakdown)
#
# Starts the optimised game on the default level at 1280 × 720 under a private Xvfb, dismisses
# the intro, turns the frame-rate print on (F2), stands still at the start looking over the sea
# for STILL_SECONDS (10): the heaviest view of the level, reported as a figure of its own; then
# walks and turns along a fixed route for ROUTE_SECONDS (30) with xdotool; then, in the same Xvfb, runs kestrova_reference_terrain (the
# level's terrain with the simplest shader) for REFERENCE_SECONDS (15). Prints the game's
# median and 10th-percentile frames per second, the reference's, and the ratio of the game's
# median frame time to the reference's: the figure we track, since the software renderer's
# speed drifts with the machine's load.
# Environment: ROUTE_SECONDS, STILL_SECONDS, REFERENCE_SECONDS, PERF=1 (also splits the CPU time by object with perf), MATERIALS_DIR (GLSL sources to use instead of the build's), KEEP_OUTPUT=1 keeps the game's console output in bench-output/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-release}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
route_seconds=${ROUTE_SECONDS:-30}
still_seconds=${STILL_SECONDS:-10}
reference_seconds=${REFERENCE_SECONDS:-15}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTROVA_BENCH=ON >/dev/null
fi
cmake --build "$build" -j2 --target kestrova game_data materials kestrova_reference_terrain >/dev/null

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$root/scripts/lib/private-display.sh"
start_private_display "$work" || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }

# The game runs in a copy of the ready folder, so the terrain cache it paints never lands in
# the build; the window size comes from its config/vars.txt (1280 × 720 by default).
cp -r "$build/run" "$work/run"
# MATERIALS_DIR: shader sources to try instead of the build's (a before/after of a shader change).
if [ -n "${MATERIALS_DIR:-}" ]; then cp "$MATERIALS_DIR"/*.vert "$MATERIALS_DIR"/*.frag "$work/run/materials/"; fi
# Every console line gets the time it arrived: the FPS line opens each frame, so the gaps
# between those lines are the frame times (the game's own print is whole frames per second,
# too coarse below 10 fps).
out="$work/game.txt"
mkfifo "$work/console"
python3 -u -c '
import sys, time
for line in sys.stdin:
    sys.stdout.write("%.4f %s" % (time.time(), line))
' <"$work/console" >"$out" &
(cd "$work/run" && exec timeout -k 5 $((route_seconds + 300)) "$build/kestrova" </dev/null >"$work/console" 2>&1) &
game_pid=$!

window=$(find_game_window 300 "$game_pid") ||
  { echo "the game did not open its window:" >&2; cat "$out" >&2; exit 1; }

# Frames can take a second here: hold keys long enough that one frame sees them held.
hold() { xdo keydown "$1"; sleep "$2"; xdo keyup "$1"; }
# F2 first: its FPS lines show when frames are running (the first ones also compile the
# shaders), and only then the intro is dismissed.
sleep 2
xdo key F2
for _ in $(seq 240); do grep -q ' FPS: ' "$out" && break; sleep 0.5; done
grep -q ' FPS: ' "$out" || { echo "no FPS lines within 120 s of F2:" >&2; tail -20 "$out" >&2; exit 1; }
sleep 2
hold Return 1.5
sleep 3

# The start view, standing still: the sea fills the lower half, so every water camera works
# at full size. Its frames are timed like the route's.
still_start_line=$(wc -l <"$out")
sleep "$still_seconds"
still_end_line=$(wc -l <"$out")

# The route: one fixed lap of walking and turning steps, repeated until the time is up (the
# time is checked after every step).
turn() { # pixels per step, steps 0.1 s apart
  for _ in $(seq "$2"); do xdo mousemove_relative -- "$1" 0; sleep 0.1; done
}
walk_turning() { # key, pixels per step, steps
  xdo keydown "$1"; turn "$2" "$3"; xdo keyup "$1"
}
lap=(
  "walk_turning w 12 20"  # forward, bearing right
  "walk_turning a -10 10" # sidestep left, turning back
  "turn -25 10"           # look round to the left, standing
  "walk_turning w -8 20"  # forward, bearing left
  "walk_turning d 10 10"  # sidestep right
  "walk_turning s 15 10"  # back up, turning right
  "turn 20 10"            # look round to the right
)
time_left() { awk -v s="$start_time" -v d="$route_seconds" -v n="$(date +%s.%N)" 'BEGIN { exit !(n - s < d) }'; }
kestrova_pid=$(pgrep -P "$game_pid" -x kestrova || echo "$game_pid")
# PERF=1: sample where the game's CPU time goes (all its threads) while it walks the route.
perf_pid=""
if [ "${PERF:-0}" = 1 ]; then
  perf record -q -e cpu-clock -F 499 -p "$kestrova_pid" -o "$work/perf.data" -- sleep "$route_seconds" >/dev/null 2>&1 &
  perf_pid=$!
fi
# CPU time the game's threads spent (user + system, clock ticks): a figure that, unlike the
# wall time, hardly changes when other work shares the machine.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$kestrova_pid/stat"; }
start_ticks=$(cpu_ticks)
start_line=$(wc -l <"$out")
start_time=$(date +%s.%N)
step=0
while time_left; do
  ${lap[$((step % ${#lap[@]}))]}
  step=$((step + 1))
done
end_time=$(date +%s.%N)
end_line=$(wc -l <"$out")
end_ticks=$(cpu_ticks)
peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$kestrova_pid/status" 2>/dev/null || echo "?")

xdo keydown Escape; sleep 1.5; xdo keyup Escape
for _ in $(seq 60); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.5; done
# Without this the wait below would sit until the game's own time limit, minutes away.
kill -0 "$game_pid" 2>/dev/null && { echo "the game did not end within 30 s of Escape" >&2; exit 1; }
wait "$game_pid" 2>/dev/null || true
game_pid=""

if [ -n "$perf_pid" ]; then
  wait "$perf_pid" || true
  # Our code is the executable itself; the GL driver is swrast_dri.so plus the shaders it
  # compiles at run time, which perf sees as anonymous memory ("[unknown]" / "//anon").
  echo "where the CPU time went (share of samples, by object):"
  perf report -i "$work/perf.data" --sort dso --stdio 2>/dev/null | grep -E '^ +[0-9]' | head -12
  echo "our own code's hottest functions:"
  perf report -i "$work/perf.data" --sort dso,symbol --dsos kestrova --stdio 2>/dev/null | grep -E '^ +[0-9]' | head -8
fi
if [ "${KEEP_OUTPUT:-0}" = 1 ]; then mkdir -p bench-output && cp "$out" bench-output/game.txt; fi

reference_limit=$((reference_seconds + 120)) # its start-up, then the timed frames
reference=$(cd "$work/run" && timeout -k 5 "$reference_limit" "$build/kestrova_reference_terrain" "$reference_seconds" 1280 720) ||
  { echo "kestrova_reference_terrain: no result within $reference_limit s (or it failed)" >&2; exit 1; }

sed -n "$((start_line + 1)),${end_line}p" "$out" >"$work/route.txt"
sed -n "$((still_start_line + 1)),${still_end_line}p" "$out" >"$work/still.txt"
python3 - "$work/route.txt" "$work/still.txt" "$start_time" "$end_time" "$reference" "$peak_kb" "$((end_ticks - start_ticks))" "$(getconf CLK_TCK)" <<'PY'
import re, statistics, sys
route, still, start, end, reference, peak = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), sys.argv[5], sys.argv[6]
cpu_ms = 1000.0 * int(sys.argv[7]) / int(sys.argv[8])
def read_lines(path):
    return [l.split(" ", 1) for l in open(path).read().splitlines() if " " in l]
def frame_stamps(lines):
    return [float(t) for t, text in lines if re.match(r"^FPS: \d+$", text)]
lines = read_lines(route)
stamps = frame_stamps(lines)
printed = sorted(int(text.split()[1]) for t, text in lines if re.match(r"^FPS: \d+$", text))
if len(stamps) < 3:
    sys.exit("fewer than 3 frames on the route")
frame_ms = sorted(1000.0 * (b - a) for a, b in zip(stamps, stamps[1:]))
def pct(values, f):
    return values[min(len(values) - 1, int(f * (len(values) - 1) + 0.5))]
median_ms = statistics.median(frame_ms)
slow_ms = pct(frame_ms, 0.9)  # the 10th percentile of the rate is the 90th of the frame time
ref = dict(kv.split("=") for kv in reference.split()[1:])
ref_ms = float(ref["median_ms"])
print(f"game:      {len(frame_ms)} frames in {end - start:.1f} s: median {1000 / median_ms:.2f} fps ({median_ms:.1f} ms), "
      f"10th percentile {1000 / slow_ms:.2f} fps ({slow_ms:.1f} ms); the game's own FPS print: median "
      f"{statistics.median(printed):g}; peak resident {peak} kB")
game_cpu = cpu_ms / len(frame_ms)
print(f"cpu:       {game_cpu:.1f} ms of CPU time per frame (all the game's threads); reference {float(ref['cpu_ms']):.2f} ms; "
      f"ratio {game_cpu / float(ref['cpu_ms']):.2f}")
print(f"reference: {ref['frames']} frames: median {float(ref['median_fps']):.1f} fps ({ref_ms:.2f} ms), "
      f"10th percentile {float(ref['p10_fps']):.1f} fps")
print(f"ratio:     game median frame time / reference median frame time = {median_ms / ref_ms:.2f}")
still_stamps = frame_stamps(read_lines(still))
if len(still_stamps) >= 3:
    still_ms = statistics.median(sorted(1000.0 * (b - a) for a, b in zip(still_stamps, still_stamps[1:])))
    print(f"start:     standing still at the start, looking over the sea: {len(still_stamps) - 1} frames, median "
          f"{1000 / still_ms:.2f} fps ({still_ms:.1f} ms); ratio to the reference {still_ms / ref_ms:.2f}")
else:
    print("start:     fewer than 3 frames while standing still at the start")

# The breakdown, when the game was built with KESTROVA_FRAME_PROFILE.
def breakdown(label, lines):
    rows = [text for t, text in lines if text.startswith("PROFILE ")]
    if not rows:
        return
    steps = {}
    for row in rows:
        for kv in row.split("(")[0].split()[1:]:
            k, v = kv.split("=")
            steps.setdefault(k, []).append(float(v))
    frame = statistics.median(steps.pop("frame"))
    steps.pop("frames", None)
    print(f"breakdown, {label} (median of {len(rows)} one-second medians; profiled frame {frame:.1f} ms, with a glFinish per step):")
    for k, v in steps.items():
        m = statistics.median(v)
        print(f"  {k:<11} {m:8.2f} ms  {100 * m / frame:5.1f} %")
breakdown("route", lines)
breakdown("standing at the start", read_lines(still))
PY
