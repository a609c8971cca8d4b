#!/usr/bin/env bash
# The README's first command, as a player types it: scripts/play opens the game's window
# under a private X server, and Alt+F4 closes it with status 0. Run after the build, so
# scripts/play only starts the game.
#
#   play_command.sh OUT
set -uo pipefail
cd "$(dirname "$0")/../.."
out=$1
mkdir -p "$out"
fail() { echo "play: FAIL: $*" >&2; [ -s "$out/play.log" ] && tail -n 5 "$out/play.log" >&2; exit 1; }
. tests/e2e/xvfb.sh

need_tools Xvfb xdotool
start_xvfb
game_pid=
stop_at_exit game_pid

scripts/play >"$out/play.log" 2>&1 </dev/null &
game_pid=$!
wait_for_window "$game_pid" 60 "$out/play.log"
close_with_alt_f4 "$game_pid" 10
game_pid=
[ "$status" -eq 0 ] || fail "scripts/play ended with status $status"
echo "play: scripts/play opened the window; Alt+F4 closed it with status 0"
