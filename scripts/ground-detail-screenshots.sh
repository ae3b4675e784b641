#!/usr/bin/env bash
# Takes the ground-detail screenshots of the running game: the player stands on sand, on
# grass, on stone and on the border between sand and grass of the default island (the start
# moved there on a copy of the object map), looks down at their feet, and F12 saves the
# picture. Each is saved as PREFIX-<place>.png.
#   scripts/ground-detail-screenshots.sh [BUILD_DIR [PREFIX [ground_detail]]]
# BUILD_DIR (default build-release) holds the game and its ready run/ folder; ground_detail
# (on or off, default on) goes into the copy's config/settings.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-release}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
prefix=${2:-$root/docs/ground-detail}
detail=${3:-on}
mkdir -p "$(dirname "$prefix")"

work=$(mktemp -d)
source scripts/lib/cleanup.sh
clean_up_on_exit "$work"
source scripts/lib/private-display.sh
start_private_display "$work" || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; }

fail() {
  echo "ground-detail-screenshots: $*" >&2
  [ -n "${game_dir:-}" ] && tail -20 "$game_dir/output.txt" >&2
  exit 1
}
source scripts/lib/game-frames.sh

# The places, as object-map pixels (first index along x, second along z), chosen by the height
# the ground is painted for there: the start itself on the beach (sand, byte 57), a meadow
# (grass, 142), the highest hilltop (stone, 243), and a slope where sand passes through the
# blend into grass (115).
places=("sand 229 128" "grass 192 128" "stone 99 128" "border 138 55")
for place in "${places[@]}"; do
  read -r name a b <<<"$place"
  game_dir="$work/$name"
  cp -r "$build/run" "$game_dir"
  echo "ground_detail = $detail" >>"$game_dir/config/settings.txt"
  # The start moves to the place: the object map's one yellow pixel is painted black, the
  # place's yellow.
  convert "$game_dir/textures/objectmap.png" -fill black -opaque yellow -fill yellow \
    -draw "point $b,$a" PNG24:"$game_dir/textures/objectmap.png"
  (cd "$game_dir" && exec "$build/kestrova" </dev/null >"$game_dir/output.txt" 2>&1) &
  game_pid=$!
  find_game_window 300 "$game_pid" >/dev/null || fail "the game did not open its window for $name"
  xdo key F2
  wait_frames 3
  hold Return
  # God mode: a helicopter passing over must not tint the picture red.
  hold F6
  # Down towards the feet: 55 degrees at the default sensitivity.
  xdo mousemove_relative -- 0 55
  wait_frames 8
  hold F12
  wait_frames 2
  shot=$(ls "$game_dir"/screenshots/*.png 2>/dev/null | head -n 1)
  [ -n "$shot" ] || fail "F12 wrote no screenshot for $name"
  cp "$shot" "$prefix-$name.png"
  echo "saved $prefix-$name.png"
  xdo keydown Escape
  wait "$game_pid" || true
  xdo keyup Escape
  game_pid=""
done
