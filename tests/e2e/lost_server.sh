#!/usr/bin/env bash
# The X server goes away under a game being recorded (a session ending, a server that
# crashes), or its window is destroyed by another program, so that the server refuses
# the game's next request on it: the game says so in one line and exits 1, at once, and
# the recording so far is left whole in the .partial file, which pellux-sim plays. Each
# of the game's two connections meets the trouble on its own thread, while a tick may be
# drawing; the message comes once all the same, and nothing crashes on the way out.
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
# What befalls the game; each case sets the one line the game must print then.
cases=(server window)
for case in "${cases[@]}"; do
  for round in $(seq "$rounds"); do
    rm -f "$out/game.keys.partial"
    start_xvfb
    game_pid=
    stop_at_exit game_pid
    "$pellux" --record "$out/game.keys" 2>"$out/stderr" &
    game_pid=$!
    wait_for_window "$game_pid" 10 "$out/stderr"
    # A few ticks of play recorded first: the ready screen reads no clock, play does.
    xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
    xdotool key --clearmodifiers Return
    ticks=0
    for _ in $(seq 50); do
      ticks=$(grep -c ' clock ' "$out/game.keys.partial" 2>/dev/null)
      [ "$ticks" -ge 5 ] && break
      sleep 0.1
    done
    [ "$ticks" -ge 5 ] || fail "$case, round $round: only $ticks ticks of play recorded"
    display=$DISPLAY
    case $case in
      server)
        # Killed as a crash would end it.
        kill -KILL "$xvfb_pid"
        wait "$xvfb_pid" 2>/dev/null
        xvfb_pid=
        want="pellux: lost the connection to the X server $display"
        ;;
      window)
        xdotool windowclose "$wid" 2>/dev/null || fail "$case, round $round: could not destroy the window"
        want="pellux: error from the X server $display: Bad*, request *"
        ;;
    esac
    wait_exit "$game_pid" 10
    game_pid=
    err=$(cat "$out/stderr")
    [ "$status" -eq 1 ] || fail "$case, round $round: exit status $status, not 1 (stderr: $err)"
    # shellcheck disable=SC2053 # the window case's line ends in a pattern
    [[ $err == $want ]] || fail "$case, round $round: stderr was '$err'"
    [ -s "$out/game.keys.partial" ] && [ ! -e "$out/game.keys" ] ||
      fail "$case, round $round: the recording is not left in game.keys.partial"
    "$sim" --keys "$out/game.keys.partial" >"$out/sim.out" 2>"$out/sim.err" ||
      fail "$case, round $round: pellux-sim could not play the .partial file: $(cat "$out/sim.err")"
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
  done
done
echo "lost-server: PASS ($rounds rounds each of the server killed and the window destroyed: one line, status 1, the recording left playable)"
