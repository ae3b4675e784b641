# Sourced by the scripts that run the game in a temporary folder on a display of their own
# (screenshots, soak, the benchmarks), so that however they end (done, failed, interrupted)
# nothing they started is left running and nothing they wrote is left behind.

# clean_up_on_exit FOLDER [SIGNAL]
# From now on the script's exit stops the game ($game_pid, while set; with SIGNAL, TERM unless
# given) and the private display ($xvfb_pid, see private-display.sh), waits for the display to
# go, and removes FOLDER. With KEEP_FOLDER_NOTE set, FOLDER is kept instead and the note is
# printed before its path. Sets game_pid and xvfb_pid empty; the caller keeps them current.
clean_up_on_exit() {
  cleanup_folder=$1
  cleanup_game_signal=${2:-TERM}
  game_pid=""
  xvfb_pid=""
  trap clean_up EXIT
}

clean_up() {
  if [ -n "${game_pid:-}" ]; then kill "-$cleanup_game_signal" "$game_pid" 2>/dev/null || true; fi
  if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true; fi
  if [ -n "${KEEP_FOLDER_NOTE:-}" ]; then
    echo "$KEEP_FOLDER_NOTE $cleanup_folder"
  else
    rm -rf "$cleanup_folder"
  fi
}
