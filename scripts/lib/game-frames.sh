# Counting a running game's frames, for scripts that drive it under Xvfb with the frame-rate
# print on (F2: one "FPS: " line a frame). The script sets game_dir (its output.txt is the
# game's console), game_pid, and defines fail MESSAGE, which ends it.
frames() { grep -c '^FPS: ' "$game_dir/output.txt" || true; }
# Waits until the game has drawn $1 more frames (the software renderer's pace varies; the
# first frames also load the level, hence the generous deadline).
wait_frames() {
  local until=$(( $(frames) + $1 )) deadline=$((SECONDS + 300))
  while [ "$(frames)" -lt "$until" ]; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game stopped"
    ((SECONDS < deadline)) || fail "the game did not draw $1 more frames within 300 s"
    sleep 0.2
  done
}
# Holds key $1 for two frames, so that the game reads it whatever its pace.
hold() { xdo keydown "$1"; wait_frames 2; xdo keyup "$1"; }
