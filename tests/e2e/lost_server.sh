#!/usr/bin/env bash
# The X server goes away under a game being recorded (a session ending, a server that
# crashes): the game says so in one line and exits 1, at once, and the recording so far
# is left whole in the .partial file, which pellux-sim plays. Each of the game's two
# connections meets the loss on its own thread; the message comes once all the same.
#
#   lost_server.sh PELLUX PELLUX_SIM OUT
set -uo pipefail
pellux=$1 sim=$2 out=$3
mkdir -p "$out"
rm -f "$out"/game.keys "$out"/game.keys.partial

fail() { echo "lost-server: FAIL: $*" >&2; exit 1; }

. "$(dirname "$0")/xvfb.sh"
need_tools Xvfb xdotool
rounds=3
for round in $(seq "$rounds"); do
  rm -f "$out/game.keys.partial"
  start_xvfb
  game_pid=
  stop_at_exit game_pid
  "$pellux" --record "$out/game.keys" 2>"$out/stderr" &
  game_pid=$!
  wait_for_window "$game_pid" 10 "$out/stderr"
  # A few ticks recorded, then the server killed as a crash would end it.
  for _ in $(seq 50); do
    [ "$(grep -c ' clock ' "$out/game.keys.partial" 2>/dev/null)" -ge 5 ] && break
    sleep 0.1
  done
  display=$DISPLAY
  kill -KILL "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
  wait_exit "$game_pid" 10
  game_pid=
  err=$(cat "$out/stderr")
  [ "$status" -eq 1 ] || fail "round $round: exit status $status, not 1 (stderr: $err)"
  [ "$err" = "pellux: lost the connection to the X server $display" ] || fail "round $round: stderr was '$err'"
  [ -s "$out/game.keys.partial" ] && [ ! -e "$out/game.keys" ] || fail "round $round: the recording is not left in game.keys.partial"
  "$sim" --keys "$out/game.keys.partial" >"$out/sim.out" 2>"$out/sim.err" ||
    fail "round $round: pellux-sim could not play the .partial file: $(cat "$out/sim.err")"
done
echo "lost-server: PASS ($rounds rounds: one line, status 1, the recording left playable)"
