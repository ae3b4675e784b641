#!/usr/bin/env bash
# Takes the README's screenshots of the running game under a private Xvfb and saves them in
# docs/: the intro, the first view after Return, the sea, a search light, the win and lost
# screens. Uses the optimised build (scripts/play.sh builds it); the game runs in temporary
# copies of build/run so nothing is written into the build.
#   scripts/screenshots.sh [output-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-$root/docs}
mkdir -p "$out"

scripts/setup-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target kestrova game_data materials kestrova_datagen >/dev/null

work=$(mktemp -d)
source scripts/lib/cleanup.sh
clean_up_on_exit "$work"

source scripts/lib/private-display.sh
start_private_display "$work" || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }
# The games keep their records, settings and caches in a home of their own: a best time left by
# an earlier run would show on the win screen.
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config" \
  XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$HOME"

# Ends the script with a message and the game's last words. Everything below waits for the
# game with a deadline and ends here, so a stuck game never holds the script up for good.
fail() {
  echo "screenshots: $*" >&2
  [ -n "${game_dir:-}" ] && tail -20 "$game_dir/output.txt" >&2
  exit 1
}
# ImageMagick's import reads the screen from the X server in a second or two.
grab() { timeout -k 2 30 import -window root "$1" || fail "import $1: no picture within 30 s"; }

# Starts the game in a fresh copy of the data with the frame-rate print on, so that the
# script can count frames; $1 names the copy, $2 (optional) is a Python snippet that paints
# the object map.
start_game() {
  game_dir="$work/$1"
  cp -r build/run "$game_dir"
  if [ -n "${2:-}" ]; then
    python3 - "$game_dir/textures/objectmap.png" "$2" <<'PY'
import struct, sys, zlib
path, painter = sys.argv[1], sys.argv[2]
size = 256
pixels = [[(0, 0, 0)] * size for _ in range(size)]
def put(a, b, rgb): pixels[a][b] = rgb
exec(painter)
raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)
def chunk(kind, data): return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)) \
    + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
open(path, "wb").write(png)
PY
  fi
  (cd "$game_dir" && exec "$root/build/kestrova" </dev/null >"$game_dir/output.txt" 2>&1) &
  game_pid=$!
  find_game_window 300 "$game_pid" >/dev/null || fail "the game did not open its window within 300 s"
  # The window opens before the scene has loaded; the press waits in the queue until the
  # first frame reads it.
  xdo key F2
  wait_frames 3
}
source scripts/lib/game-frames.sh
stop_game() {
  local deadline=$((SECONDS + 60))
  xdo keydown Escape
  while kill -0 "$game_pid" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "the game did not end within 60 s of Escape"
    sleep 0.2
  done
  xdo keyup Escape
  wait "$game_pid" || true
  game_pid=""
}
shot() { grab "$out/$1.png"; echo "saved $out/$1.png"; }
# Of the pictures $4… finds the one that scores highest by the ImageMagick expression $2 and
# keeps as $1 the picture $3 places after it (0: that one itself).
keep_best() {
  local name=$1 score=$2 after=$3 best=-1 best_value=-1 value i
  shift 3
  local pictures=("$@")
  for i in "${!pictures[@]}"; do
    value=$(convert "${pictures[$i]}" -format "%[fx:$score]" info:)
    if awk -v a="$value" -v b="$best_value" 'BEGIN { exit !(a > b) }'; then best=$i; best_value=$value; fi
  done
  local chosen=$(( best + after < ${#pictures[@]} ? best + after : ${#pictures[@]} - 1 ))
  local picture=${pictures[$chosen]}
  cp "${picture%%\[*}" "$out/$name.png" # without a crop suffix
  echo "saved $out/$name.png"
}
# Takes $2 pictures, one every $3 frames, named $1-N in the work folder; prints their paths.
# Run it as `list=$(take_series …)`: a failure inside `< <(…)` would end only that subshell.
take_series() {
  for i in $(seq "$2"); do
    wait_frames "$3"
    grab "$work/$1-$i.png"
    echo "$work/$1-$i.png"
  done
}

# The default level: the intro, the first view after Return, the sea.
start_game default
shot intro
hold Return
wait_frames 6
shot start
xdo mousemove_relative -- 0 12
# The sea mirrors what the water cameras drew in the frame before: let them catch up.
wait_frames 6
shot sea
stop_game

# God mode, and the nearest flying helicopter called over the player: the search light
# sweeps the beach around them.
start_game searchlight "put(202, 134, (255, 255, 0)); put(196, 134, (0, 255, 0)); put(205, 140, (255, 0, 0)); put(209, 131, (255, 0, 0)); put(199, 137, (255, 0, 255))"
hold F6
hold Return
xdo mousemove_relative -- 0 35
hold F7
wait_frames 20
series=$(take_series beam 12 2)
mapfile -t candidates <<<"$series"
# The picture with the most light on the ground.
keep_best searchlight 'mean' 0 "${candidates[@]/%/[1280x360+0+360]}"
stop_game

# Six logs around the start and the collecting place next to it: deliver them all.
start_game win "c = (202, 134)
for da, db in [(0, 3), (0, -3), (0, 6), (0, -6), (6, 0), (-6, 0)]: put(c[0] + da, c[1] + db, (255, 255, 255))
put(c[0], c[1], (255, 255, 0)); put(c[0] - 5, c[1] + 5, (0, 255, 255))"
hold Return
wait_frames 20
for _ in $(seq 16); do xdo key e; wait_frames 3; done
wait_frames 10
shot win
stop_game

# A helicopter called over the player without god mode: seen, the blood rises, the game is
# lost.
start_game lost "put(202, 134, (255, 255, 0)); put(196, 134, (0, 255, 0))"
hold Return
hold F7
# When the helicopter's sweep finds the player is a matter of chance: keep the reddest picture
# that shows the lost screen. The blood tints everything but the screen images, so under a
# strong tint only the screen's white letters are still bright in blue; they are looked for
# where the screen's title stands, since the HUD's white figures are in every picture.
series=$(take_series seen 80 2)
mapfile -t candidates <<<"$series"
titles=()
for picture in "${candidates[@]}"; do titles+=("$picture[600x150+340+200]"); done
keep_best lost '(mean.r - mean.b) + (maxima.b > 0.9 && mean.r > 2 * mean.b ? 1 : 0)' 0 "${titles[@]}"
stop_game
