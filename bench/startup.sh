#!/usr/bin/env bash
# Start-up time and peak memory of the real game.
#
#   bench/startup.sh [BUILD_DIR]          (default build-release)
#
# Time from process start to the end of the first frame (its first buffer swap, reported by
# the preloaded kestrova_first_frame_probe, which also ends the process there), five times
# cold (no terrain cache: the game paints its splat texture) and five times warm (cache
# present); medians. In the same run: the time to decode the level's images alone (the files
# a warm start opens, found with strace) and the splat-painting benchmark. Prints each figure
# against its goal:
#   warm start <= 1.5 x decoding the level's images
#   cold start <= warm start + painting the splat texture
#   peak resident memory <= 2 x the level's CPU-side buffers (splat, height map, meshes)
# Environment: RUNS (5).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-release}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
runs=${RUNS:-5}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKESTROVA_BENCH=ON >/dev/null
fi
cmake --build "$build" -j2 --target kestrova game_data materials kestrova_decode_images \
  kestrova_first_frame_probe kestrova_bench >/dev/null

work=$(mktemp -d)
source "$root/scripts/lib/cleanup.sh"
clean_up_on_exit "$work"
source "$root/scripts/lib/private-display.sh"
start_private_display "$work" || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }

probe="$build/libkestrova_first_frame_probe.so"
cache=textures/heightmap.png.tex.bmp

# One start in folder $1: prints "<ms to first frame> <peak kB>". Call it as `x=$(start_once …)`,
# so that its failure ends the script: an `exit 1` inside `< <(…)` would end only that subshell.
start_once() {
  local dir=$1 begin line
  begin=$(date +%s%N)
  (cd "$dir" && LD_PRELOAD="$probe" KESTROVA_PROBE_EXIT=1 timeout -k 5 600 "$build/kestrova" </dev/null \
     >"$dir/console.txt" 2>&1) || true
  line=$(grep '^FIRST_FRAME ' "$dir/console.txt" || true)
  [ -n "$line" ] || { echo "the game drew no frame (in at most 600 s):" >&2; tail -5 "$dir/console.txt" >&2; exit 1; }
  awk -v b="$begin" '{ split($2, t, "="); split($3, m, "="); printf "%.1f %s\n", (t[2] - b) / 1e6, m[2] }' <<<"$line"
}

cold=() warm=() peak=()
for i in $(seq "$runs"); do
  rm -rf "$work/cold"; cp -r "$build/run" "$work/cold"
  result=$(start_once "$work/cold")
  read -r ms kb <<<"$result"; cold+=("$ms"); peak+=("$kb")
done
# The warm folder keeps the cache the last cold start painted.
cp -r "$work/cold" "$work/warm"
for i in $(seq "$runs"); do
  result=$(start_once "$work/warm")
  read -r ms kb <<<"$result"; warm+=("$ms"); peak+=("$kb")
done

# The images a warm start decodes: those it opens (some twice: header, then pixels).
images=()
if command -v strace >/dev/null; then
  # The same deadline as a timed start; a start that fails here was already timed above.
  (cd "$work/warm" && LD_PRELOAD="$probe" KESTROVA_PROBE_EXIT=1 timeout -k 5 600 strace -f -e trace=openat \
     -o "$work/trace" "$build/kestrova" </dev/null >/dev/null 2>&1) || true
  mapfile -t images < <(grep -v ENOENT "$work/trace" | grep -oE '"[^"]+\.(png|jpg|bmp)"' | tr -d '"' | sort -u)
else
  mapfile -t images < <(cd "$work/warm" && find textures objects -name '*.png' -o -name '*.jpg' -o -name '*.bmp' |
                        grep -vE 'intro|win|lost|sandtext|grasstext|stonetext' | sort)
fi
decode=$(cd "$work/warm" && "$build/kestrova_decode_images" "$runs" "${images[@]}")

# The painting benchmark's first median (one painting thread where it has variants).
paint_ms=$("$build/bench/kestrova_bench" --benchmark_filter='BM_PaintIslandSplat4096' --benchmark_format=csv 2>/dev/null |
           awk -F, '/_median/ && !done { v = $3; if ($5 == "ns") v /= 1e6; if ($5 == "us") v /= 1e3;
                                         if ($5 == "s") v *= 1e3; print v; done = 1 }')

# The level's CPU-side buffers: the painted splat (3 bytes a texel), the decoded height map,
# and every mesh's vertices (56 bytes) and indices (4 bytes) as the data generator reports
# them; the terrain grid is one vertex per height sample, one index per strip vertex.
buffers=$(cd "$work/warm" && python3 - "${images[@]}" <<'PY'
import struct, sys, re, glob
def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])
splat = 4096 * 4096 * 3
w, h = png_size("textures/heightmap.png")
height_map = w * h * 3
terrain = w * h * 56 + (h - 1) * (2 * w + 1) * 4
ww, wh = png_size("textures/water.png")
water = ww * wh * 56 + (wh - 1) * (2 * ww + 1) * 4
models = 0
for obj in glob.glob("objects/*/*.obj"):
    faces = sum(1 for line in open(obj) if line.startswith("f "))
    models += faces * 3 * (56 + 4)  # the importer splits vertices per corner at worst
print(splat + height_map + terrain + water + models)
PY
)

python3 - "$decode" "$paint_ms" "$buffers" "${cold[*]}" "${warm[*]}" "${peak[*]}" <<'PY'
import statistics, sys
decode, paint_ms, buffers = sys.argv[1], float(sys.argv[2] or "nan"), int(sys.argv[3])
cold = [float(x) for x in sys.argv[4].split()]
warm = [float(x) for x in sys.argv[5].split()]
peak = max(int(x) for x in sys.argv[6].split())
d = dict(kv.split("=") for kv in decode.split()[1:])
decode_ms = float(d["median_ms"])
cm, wm = statistics.median(cold), statistics.median(warm)
print(f"cold start (no terrain cache): median {cm:.0f} ms  (runs: {', '.join(f'{x:.0f}' for x in cold)})")
print(f"warm start (cache present):    median {wm:.0f} ms  (runs: {', '.join(f'{x:.0f}' for x in warm)})")
print(f"decoding the level's {d['files']} images alone: median {decode_ms:.0f} ms; splat painting (benchmark): {paint_ms:.0f} ms")
def verdict(ok): return "met" if ok else "MISSED"
print(f"goal warm <= 1.5 x decode:     {wm:.0f} <= {1.5 * decode_ms:.0f} ms: {verdict(wm <= 1.5 * decode_ms)} (ratio {wm / decode_ms:.2f})")
print(f"goal cold <= warm + painting:  {cm:.0f} <= {wm + paint_ms:.0f} ms: {verdict(cm <= wm + paint_ms)}")
mb = 1024 * 1024
print(f"peak resident memory:          {peak / 1024:.0f} MiB; the level's CPU-side buffers {buffers / mb:.0f} MiB; "
      f"goal <= {2 * buffers / mb:.0f} MiB: {verdict(peak * 1024 <= 2 * buffers)} (ratio {peak * 1024 / buffers:.2f})")
PY
