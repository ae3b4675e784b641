#!/usr/bin/env bash
# Frame rate of the real game, and the yardstick to read it by.
#
#   bench/framerate.sh [BUILD_DIR]        (default build-release; one configured with
#                                          -DKESTROVA_FRAME_PROFILE=ON also prints the breakdown)
#
# Under a private Xvfb at 1280 × 720, on the default level:
#  1. the start view: the game is started, the intro dismissed, the frame-rate print turned on
#     (F2), and it stands still at the start looking over the sea for STILL_SECONDS (10): the
#     heaviest view of the level, reported as a figure of its own;
#  2. the route: the shipped demo (demos/island.kdm: walking to logs, delivering two, a
#     helicopter called over) played with --timedemo, so every run renders the same frames;
#  3. the search light: the shipped demo demos/searchlight.kdm (a called helicopter comes
#     overhead and keeps its light on the player for over 8 s, the view on the lit ground),
#     played with --timedemo too: the frames a search light makes heaviest;
#  4. the yardstick: kestrova_reference_terrain (the level's terrain with the simplest shader)
#     for REFERENCE_SECONDS (15).
# Prints the game's median and 10th-percentile frames per second on the route, the reference's,
# and the ratio of the game's median frame time to the reference's: the figure we track, since
# the software renderer's speed drifts with the machine's load. For the search light it prints
# the median and 10th-percentile frames per second, the slowest frame, and that frame's time
# over the route's median frame time: the goal is at most 2, no frame a hitch beside the route.
# Environment: STILL_SECONDS, REFERENCE_SECONDS, DEMO and LIGHT_DEMO (other demos of the default
# level for the route and the search light), PERF=1 (also splits the route's CPU time by object
# with perf), MATERIALS_DIR (GLSL sources to use instead of the build's), SETTINGS (lines for the
# game's config/settings.txt, for example SETTINGS="render_scale = 0.5"), KEEP_OUTPUT=1 keeps
# the game's console output in bench-output/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-release}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
demo=${DEMO:-$root/demos/island.kdm}
case "$demo" in /*) ;; *) demo="$root/$demo" ;; esac
light_demo=${LIGHT_DEMO:-$root/demos/searchlight.kdm}
case "$light_demo" in /*) ;; *) light_demo="$root/$light_demo" ;; esac
still_seconds=${STILL_SECONDS:-10}
reference_seconds=${REFERENCE_SECONDS:-15}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTROVA_BENCH=ON >/dev/null
fi
cmake --build "$build" -j2 --target kestrova game_data materials kestrova_reference_terrain >/dev/null

work=$(mktemp -d)
source "$root/scripts/lib/cleanup.sh"
clean_up_on_exit "$work"

source "$root/scripts/lib/private-display.sh"
start_private_display "$work" || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }

# The game runs in a copy of the ready folder, so the terrain cache it paints never lands in
# the build; the window size comes from its config/vars.txt (1280 × 720 by default).
cp -r "$build/run" "$work/run"
# MATERIALS_DIR: shader sources to try instead of the build's (a before/after of a shader change).
if [ -n "${MATERIALS_DIR:-}" ]; then cp "$MATERIALS_DIR"/*.vert "$MATERIALS_DIR"/*.frag "$MATERIALS_DIR"/*.glsl "$work/run/materials/"; fi
# SETTINGS: the player's settings to measure with (the settings file's own lines).
if [ -n "${SETTINGS:-}" ]; then printf '%s\n' "$SETTINGS" >> "$work/run/config/settings.txt"; fi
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
(cd "$work/run" && exec timeout -k 5 $((still_seconds + 300)) "$build/kestrova" </dev/null >"$work/console" 2>&1) &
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

xdo keydown Escape; sleep 1.5; xdo keyup Escape
for _ in $(seq 60); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.5; done
# Without this the wait below would sit until the game's own time limit, minutes away.
kill -0 "$game_pid" 2>/dev/null && { echo "the game did not end within 30 s of Escape" >&2; exit 1; }
wait "$game_pid" 2>/dev/null || true
game_pid=""

# timedemo OUTPUT DEMO [COMMAND...]: plays DEMO as a timedemo in the run folder (with COMMAND
# before the game, if given), its console output to OUTPUT. A wrapper reports the CPU time the
# game's threads spent (a figure that, unlike the wall time, hardly changes when other work
# shares the machine) and its peak resident memory: prints "CPU_SECONDS PEAK_KB". Fails, with
# the reason on stderr, if the game fails or prints no timedemo line.
timedemo() {
  local output=$1 demo_file=$2 usage status cpu_s peak
  shift 2
  usage=$(cd "$work/run" && python3 - "$output" "$@" "$build/kestrova" --timedemo "$demo_file" <<'PY'
import resource, subprocess, sys
with open(sys.argv[1], "w") as out:
    try:
        status = subprocess.run(sys.argv[2:], stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                timeout=1800).returncode
    except subprocess.TimeoutExpired:
        sys.exit("the timedemo did not end within 30 minutes")
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(status, usage.ru_utime + usage.ru_stime, usage.ru_maxrss)
PY
  ) || { echo "the timedemo of $demo_file could not be run:" >&2; tail -20 "$output" >&2; exit 1; }
  read -r status cpu_s peak <<<"$usage"
  [ "$status" = 0 ] || { echo "kestrova --timedemo $demo_file ended with status $status:" >&2; tail -20 "$output" >&2; exit 1; }
  grep -q '^timedemo: ' "$output" || { echo "no timedemo line from the game for $demo_file:" >&2; tail -20 "$output" >&2; exit 1; }
  echo "$cpu_s $peak"
}

# The route: the shipped demo as a timedemo. PERF=1 samples where its CPU time goes.
route_out="$work/route.txt"
route_prefix=()
if [ "${PERF:-0}" = 1 ]; then
  route_prefix=(perf record -q -e cpu-clock -F 499 -o "$work/perf.data" --)
fi
route_usage=$(timedemo "$route_out" "$demo" "${route_prefix[@]}") || exit 1
read -r route_cpu_s peak_kb <<<"$route_usage"
# The search light, after the route and in the same folder.
light_out="$work/light.txt"
timedemo "$light_out" "$light_demo" >/dev/null

if [ "${PERF:-0}" = 1 ]; then
  # Our code is the executable itself; the GL driver is swrast_dri.so plus the shaders it
  # compiles at run time, which perf sees as anonymous memory ("[unknown]" / "//anon").
  echo "where the CPU time went (share of samples, by object):"
  perf report -i "$work/perf.data" --sort dso --stdio 2>/dev/null | grep -E '^ +[0-9]' | head -12
  echo "our own code's hottest functions:"
  perf report -i "$work/perf.data" --sort dso,symbol --dsos kestrova --stdio 2>/dev/null | grep -E '^ +[0-9]' | head -8
fi
if [ "${KEEP_OUTPUT:-0}" = 1 ]; then
  mkdir -p bench-output && cp "$out" bench-output/game.txt && cp "$route_out" bench-output/route.txt &&
    cp "$light_out" bench-output/light.txt
fi

reference_limit=$((reference_seconds + 120)) # its start-up, then the timed frames
reference=$(cd "$work/run" && timeout -k 5 "$reference_limit" "$build/kestrova_reference_terrain" "$reference_seconds" 1280 720) ||
  { echo "kestrova_reference_terrain: no result within $reference_limit s (or it failed)" >&2; exit 1; }

sed -n "$((still_start_line + 1)),${still_end_line}p" "$out" >"$work/still.txt"
python3 - "$route_out" "$work/still.txt" "$reference" "$peak_kb" "$route_cpu_s" "$light_out" <<'PY'
import re, statistics, sys
route, still, reference, peak, cpu_s, light = sys.argv[1:7]
cpu_s = float(cpu_s)
def read_lines(path):
    return [l.split(" ", 1) for l in open(path).read().splitlines() if " " in l]
def frame_stamps(lines):
    return [float(t) for t, text in lines if re.match(r"^FPS: \d+$", text)]
def timedemo_figures(text, what):
    # The slowest frame is the line's last part; a game built before it had none.
    timing = re.search(r"^timedemo: (\d+) frames in ([\d.]+) s, ([\d.]+) fps \(median frame ([\d.]+) ms, "
                       r"slowest tenth ([\d.]+) ms(?:, slowest frame ([\d.]+) ms)?\)$", text, re.M)
    if not timing:
        sys.exit(f"the timedemo line of the {what} cannot be read")
    slowest = float(timing.group(6)) if timing.group(6) else None
    end_line = re.search(r"^Demo end: .*$", text, re.M)
    return (int(timing.group(1)), float(timing.group(2)), float(timing.group(4)), float(timing.group(5)), slowest,
            end_line.group(0) if end_line else "no demo end line")
route_text, light_text = open(route).read(), open(light).read()
frames, seconds, median_ms, slow_ms, _, end_line = timedemo_figures(route_text, "route")
ref = dict(kv.split("=") for kv in reference.split()[1:])
ref_ms = float(ref["median_ms"])
print(f"game:      the demo's {frames} frames in {seconds:.1f} s: median {1000 / median_ms:.2f} fps ({median_ms:.1f} ms), "
      f"10th percentile {1000 / slow_ms:.2f} fps ({slow_ms:.1f} ms); peak resident {peak} kB")
print(f"           {end_line}")
game_cpu = 1000.0 * cpu_s / frames
print(f"cpu:       {game_cpu:.1f} ms of CPU time per frame (all the game's threads, start-up included); "
      f"reference {float(ref['cpu_ms']):.2f} ms; ratio {game_cpu / float(ref['cpu_ms']):.2f}")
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
light_frames, light_seconds, light_median, light_slow, light_slowest, light_end = timedemo_figures(light_text,
                                                                                                 "search light")
print(f"light:     the search-light demo's {light_frames} frames in {light_seconds:.1f} s: median "
      f"{1000 / light_median:.2f} fps ({light_median:.1f} ms), 10th percentile {1000 / light_slow:.2f} fps "
      f"({light_slow:.1f} ms); ratio to the reference {light_median / ref_ms:.2f}")
print(f"           {light_end}")
if light_slowest is None:
    print("           this build's timedemo line gives no slowest frame")
else:
    print(f"           slowest frame {light_slowest:.1f} ms; slowest frame / route median frame = "
          f"{light_slowest / median_ms:.2f} (goal: at most 2)")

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
breakdown("route", [("0", l) for l in route_text.splitlines()])
breakdown("search light", [("0", l) for l in light_text.splitlines()])
breakdown("standing at the start", read_lines(still))
PY
