#!/usr/bin/env bash
# pellux.exe under Wine, recording, loses the focus to a second window while Left is held,
# and Left is let go there. Windows sends that release to the second window, not to the
# game: the game must let go of Left itself as the focus leaves, and the recording must
# hold the release, or the ship drifts on until a bullet hits it. The recording then
# plays in the Linux pellux-sim.
#   tests/windows/focus.sh PELLUX_WINE PELLUX_SIM OUT   (PELLUX_WINE: runs pellux.exe)
set -uo pipefail
pellux=$1 sim=$2 out=$3
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
fail() { echo "focus: FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/../e2e/xvfb.sh"
need_tools Xvfb xdotool
start_xvfb
game_pid= other_pid=
stop_at_exit game_pid other_pid

partial=$out/game.keys.partial
# wait_lines PATTERN: until a line of the recording matches PATTERN
wait_lines() {
  local _i
  for _i in $(seq 200); do
    grep -qE "$1" "$partial" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the recording never got a line matching '$1'"
}
focus() { xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; }

# The file named relative to the game's folder: Wine's own path for it, not a Unix one.
(cd "$out" && exec "$pellux" --record game.keys) 2>"$out/game.stderr" &
game_pid=$!
window_wait=30  # Wine starts slowly
wait_for_window "$game_pid" "$window_wait" "$out/game.stderr"
game=$wid
focus "$game"
xdotool key --clearmodifiers Return
wait_lines ' down RETURN$'
xdotool keydown Left
wait_lines ' down LEFT$'

"$pellux" 2>/dev/null &
other_pid=$!
wait_for_other_window "$game" "$window_wait"
focus "$other"
xdotool keyup Left
wait_lines ' up LEFT$'
wid=$other
close_with_alt_f4 "$other_pid" 20
other_pid=

wid=$game
close_with_alt_f4 "$game_pid" 20
game_pid=
[ "$status" -eq 0 ] || fail "pellux.exe --record ended with status $status: $(cat "$out/game.stderr")"
rec=$out/game.keys
[ -s "$rec" ] && [ ! -e "$partial" ] || fail "the recording was not closed into $rec"
"$sim" --keys "$rec" >"$out/sim.out" 2>"$out/sim.stderr" || fail "pellux-sim cannot play it: $(cat "$out/sim.stderr")"
echo "focus: Left held as the focus left is let go in the game and in its recording, which plays"
