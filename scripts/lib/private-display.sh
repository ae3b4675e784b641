# Sourced by the scripts that run the game on a display of their own (benchmarks, soak,
# screenshots), so that their key presses never reach anyone else's window.

# start_private_display FOLDER
# Starts Xvfb at 1280 × 720 × 24 without TCP and without key auto-repeat (-r: a held key is
# one press, as a slow game on a desktop sees it). Xvfb picks a free display number itself
# and writes it to FOLDER/display.txt once it accepts connections, so two scripts started
# together never race for the same number. Exports DISPLAY and sets xvfb_pid; the caller's
# clean-up kills it. Returns 1 (Xvfb's messages in FOLDER/xvfb.log) if it did not start.
start_private_display() {
  local folder=$1
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -r 3>"$folder/display.txt" 2>"$folder/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$folder/display.txt" ] && break
    sleep 0.1
  done
  [ -s "$folder/display.txt" ] || return 1
  export DISPLAY=":$(head -n 1 "$folder/display.txt")"
}

# xdo ARGUMENTS...
# xdotool with a deadline. It only talks to the X server and answers at once; a call still
# running after XDO_SECONDS (10) has hung, and waiting longer would only stall the script
# without a word. Says which call hung and returns 124 (or xdotool's own status).
xdo() {
  local limit=${XDO_SECONDS:-10} status=0
  timeout -k 2 "$limit" xdotool "$@" || status=$?
  if ((status == 124 || status == 137)); then
    echo "xdotool $*: no answer within $limit s" >&2
  fi
  return "$status"
}

# find_game_window SECONDS PID
# Prints the id of the game's visible window once it exists. Returns 1 if the game (PID)
# ended first or SECONDS passed; a first start may paint the terrain texture before it.
find_game_window() {
  local deadline=$((SECONDS + $1)) pid=$2 window
  while ((SECONDS < deadline)); do
    # Not xdo: a script may define its own (soak.sh's drops the output). A hung search just
    # uses up part of the wait.
    window=$(timeout -k 2 "${XDO_SECONDS:-10}" xdotool search --onlyvisible --name '^Kestrova$' 2>/dev/null |
             head -n 1 || true)
    [ -n "$window" ] && { echo "$window"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.25
  done
  return 1
}

# display_dropped_game LOG
# True when the game's output LOG shows it ended before its GL context existed because the X
# connection failed: SDL, the window, the context or GLEW could not start. A harness starts
# the game again then (the game itself stays on X11 and names the display it could not open).
display_dropped_game() {
  ! grep -q "Using OpenGL Version" "$1" &&
    grep -qE "Engine Error: (Unable to initialize SDL|Unable to create window|Unable to create an OpenGL|Glew init error)" "$1"
}
