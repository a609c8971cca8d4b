#!/usr/bin/env bash
# A game played in the real window and recorded (pellux --record), then played back twice:
# by pellux-sim, whose last summary line must be the recorded one, and in the window
# (pellux --replay), whose last frame must be pellux-sim's frame of the same tick, pixel
# for pixel. Bad recordings are refused before any window opens.
#
#   record_replay.sh PELLUX PELLUX_SIM OUT FAIL_FDOPEN
#     FAIL_FDOPEN  a library that, preloaded, makes fdopen fail (tests/e2e/fail_fdopen.c)
set -uo pipefail
# The tools read the programs' UTF-8 output as bytes, in any locale the caller has.
export LC_ALL=C
pellux=$1 sim=$2 out=$3 fail_fdopen=$4
mkdir -p "$out"
rm -rf "$out"/frames "$out"/*.png "$out"/*.keys "$out"/*.partial

fail() { echo "record-replay: FAIL: $*" >&2; exit 1; }
note() { echo "record-replay: $*"; }

. "$(dirname "$0")/xvfb.sh"
need_tools Xvfb xdotool import compare
export PELLUX_SCALE=1
rec=$out/game.keys
partial=$rec.partial

# Bad recordings: one line naming the file and the line, exit 2, and no window (no
# display is needed to be refused).
printf '0 down RETURN\n0 clock 5 5 5\n1 clock 35 35\n# end 1 t=1 state=1\n' >"$out/good.keys"
head -n 3 "$out/good.keys" >"$out/cut.keys"
printf '1 clock 35 35\n0 clock 5 5 5\n# end 1 t=1 state=1\n' >"$out/unordered.keys"
printf '0 clock 5 5 5\n2 clock 65 65\n# end 1 t=1 state=1\n' >"$out/late.keys"
while IFS='|' read -r file want; do
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY "$pellux" --replay "$out/$file" 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq 2 ] || fail "--replay $file: exit status $status, not 2 ($err)"
  [ "$err" = "pellux: $out/$file:$want" ] || fail "--replay $file: stderr was '$err'"
done <<'CASES'
cut.keys|3: the recording is cut short: its last line is not '# end TICK SUMMARY'
unordered.keys|2: clock line for tick 0 after the one for tick 1 (line 1): clock lines go in increasing tick order
late.keys|2: tick 2 is after the recording's end at tick 1 (line 3)
CASES
err=$(env -u DISPLAY -u WAYLAND_DISPLAY "$pellux" --record "$out/no-such-folder/game.keys" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 2 ] && [ "$err" = "pellux: $out/no-such-folder/game.keys.partial: cannot create: No such file or directory" ] ||
  fail "--record into a missing folder: status $status, stderr '$err'"
# No window, no recording: only the window's own message, and no file left behind.
err=$(env -u DISPLAY -u WAYLAND_DISPLAY "$pellux" --record "$out/nowindow.keys" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 1 ] && [ "${err#pellux: cannot open a window: }" != "$err" ] && [ "$(wc -l <<<"$err")" -eq 1 ] ||
  fail "--record without a display: status $status, stderr '$err'"
[ ! -e "$out/nowindow.keys" ] && [ ! -e "$out/nowindow.keys.partial" ] || fail "--record without a window left a file"
# The file made, but no stream for it (memory gone): refused, and nothing left that
# would stand in the way of the next recording into the same FILE.
# LD_PRELOAD splits its list at blanks and colons: a library whose path holds one goes by
# its name, found through LD_LIBRARY_PATH (split at colons and semicolons only), so that
# a build tree whose path holds a blank preloads it too.
preload=(LD_PRELOAD="$fail_fdopen")
[[ $fail_fdopen != *[[:space:]:]* ]] ||
  preload=(LD_LIBRARY_PATH="$(dirname "$fail_fdopen")" LD_PRELOAD="$(basename "$fail_fdopen")")
err=$(env -u DISPLAY -u WAYLAND_DISPLAY "${preload[@]}" "$pellux" --record "$out/nomemory.keys" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 2 ] && [ "$err" = "pellux: $out/nomemory.keys.partial: cannot create: Cannot allocate memory" ] ||
  fail "--record with no stream to be had: status $status, stderr '$err'"
[ ! -e "$out/nomemory.keys.partial" ] || fail "--record with no stream to be had left nomemory.keys.partial behind"
note "bad recordings and an unwritable file are refused before a window opens; no window, no file"

start_xvfb
game_pid= other_pid=
stop_at_exit game_pid other_pid

# last_tick: the tick of the recording's last line so far (-1 before any)
last_tick() {
  local t
  t=$(grep -E '^[0-9]+ ' "$partial" 2>/dev/null | tail -n 1 | cut -d' ' -f1)
  echo "${t:--1}"
}
# wait_lines PATTERN COUNT: until COUNT lines of the recording match PATTERN
wait_lines() {
  local _i
  for _i in $(seq 200); do
    [ "$(grep -cE "$1" "$partial" 2>/dev/null)" -ge "$2" ] && return 0
    sleep 0.05
  done
  fail "the recording never got $2 lines matching '$1'"
}
# state_now: the game's state after the last tick recorded so far, as pellux-sim sees it
state_now() {
  local t
  t=$(last_tick)
  [ "$t" -ge 0 ] || { echo -1; return; }
  # whole lines only: the game may be writing the next one
  head -n "$(wc -l <"$partial")" "$partial" >"$out/so-far.keys"
  "$sim" --keys "$out/so-far.keys" --ticks $((t + 1)) 2>/dev/null | tail -n 1 | sed -E 's/.* state=([0-9]).*/\1/'
}
# play N: until the recording holds N more ticks of play, or the game is over
play() {
  local until=$(($(last_tick) + $1)) _i
  for _i in $(seq 200); do
    [ "$(last_tick)" -ge "$until" ] && return 0
    [ "$(state_now)" = 2 ] && return 0
    sleep 0.05
  done
  fail "the game neither played $1 ticks nor ended"
}
# wait_hit: until the game in play is over
wait_hit() {
  local _i
  for _i in $(seq 120); do
    [ "$(state_now)" = 2 ] && return 0
    sleep 0.25
  done
  fail "no hit within 30 s"
}

"$pellux" --record "$rec" 2>"$out/record.stderr" &
game_pid=$!
wait_for_window "$game_pid" 10 "$out/record.stderr"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
[ -e "$partial" ] && [ ! -e "$rec" ] || fail "the recording does not grow in $partial"

# The first game: Enter, a turn to the left and up, then standing still until hit.
xdotool key --clearmodifiers Return
wait_lines ' down RETURN$' 1
play 10
xdotool keydown Left
wait_lines ' down LEFT$' 1
play 15
# Another window takes the focus while Left is held: the game gets the release, and so
# does the recording.
"$pellux" 2>/dev/null &
other_pid=$!
wait_for_other_window "$wid"
xdotool windowfocus --sync "$other" 2>/dev/null || xdotool windowfocus "$other"
wait_lines ' up LEFT$' 1
xdotool key --clearmodifiers alt+F4
wait_exit "$other_pid" 10
other_pid=
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
xdotool keyup Left
note "the focus went away with Left held: its release is recorded"
xdotool keydown Up
wait_lines ' down UP$' 1
play 10
xdotool keyup Up
wait_lines ' up UP$' 1
wait_hit
note "first game: steered, then hit at tick $(last_tick)"

# Enter twice: the ready screen, then the second game, steered right for a while; it
# ends with the window, or with a hit before.
xdotool key --clearmodifiers Return
wait_lines ' down RETURN$' 2
xdotool key --clearmodifiers Return
wait_lines ' down RETURN$' 3
[ "$(state_now)" = 1 ] || play 1
[ "$(state_now)" = 1 ] || fail "Enter, Enter did not start a second game"
xdotool keydown Right
wait_lines ' down RIGHT$' 1
play 20
xdotool keyup Right
wait_lines ' up RIGHT$' 1
play 20
note "second game: played to tick $(last_tick)"

xdotool key --clearmodifiers alt+F4
wait_exit "$game_pid" 10
game_pid=
[ "$status" -eq 0 ] || fail "pellux --record ended with status $status: $(cat "$out/record.stderr")"
[ -s "$rec" ] && [ ! -e "$partial" ] || fail "the recording was not closed into $rec"
end=$(tail -n 1 "$rec")
[[ $end =~ ^\#\ end\ ([0-9]+)\ (t=.*)$ ]] || fail "the recording's last line is '$end'"
end_tick=${BASH_REMATCH[1]} end_summary=${BASH_REMATCH[2]}
note "recorded $((end_tick + 1)) ticks, $(grep -c ' clock ' "$rec") clock lines"

# pellux-sim plays it to the same state.
sim_last=$("$sim" --keys "$rec" | tail -n 1) || fail "pellux-sim could not replay $rec"
[ "$sim_last" = "$end_summary" ] || fail "pellux-sim's last line differs:
  recorded: $end_summary
  replayed: $sim_last"
note "pellux-sim reaches the recorded state: $sim_last"
"$sim" --keys "$rec" --frames "$out/frames" --every "$end_tick" >/dev/null || fail "pellux-sim wrote no frames"
want=$(printf '%s/frames/frame-%06d.png' "$out" "$end_tick")
[ -s "$want" ] || fail "no frame $want"

# The window plays it back at the real pace and stays on the last frame; the player's
# keys change nothing.
"$pellux" --replay "$rec" 2>"$out/replay.stderr" &
game_pid=$!
wait_for_window "$game_pid" 10 "$out/replay.stderr"
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
xdotool key --clearmodifiers Return Left
same=
for _i in $(seq $(( (end_tick * 30 / 1000 + 30) * 2 ))); do
  import -window "$wid" "$out/replay.png" 2>/dev/null || fail "cannot take a screenshot of the replay"
  if [ "$(compare -metric AE "$out/replay.png" "$want" null: 2>&1)" = 0 ]; then
    same=1
    break
  fi
  sleep 0.5
done
[ -n "$same" ] || fail "the replay's window never showed pellux-sim's frame of tick $end_tick (last: $out/replay.png)"
note "pellux --replay shows pellux-sim's frame of tick $end_tick, pixel for pixel"
xdotool key --clearmodifiers alt+F4
wait_exit "$game_pid" 10
game_pid=
[ "$status" -eq 0 ] || fail "pellux --replay ended with status $status: $(cat "$out/replay.stderr")"
[ ! -s "$out/replay.stderr" ] || fail "pellux --replay said: $(cat "$out/replay.stderr")"
note "Alt+F4 closed the replay, status 0"

# SIGTERM and SIGINT (Ctrl+C in a terminal) end a recording as closing the window does:
# status 0 and a whole FILE, no .partial. Job control keeps SIGINT as it is for a game
# started from a terminal: a script's background job would have it ignored.
for sig in TERM INT; do
  rec=$out/signal-$sig.keys partial=$out/signal-$sig.keys.partial
  set -m
  "$pellux" --record "$rec" 2>"$out/signal.stderr" &
  game_pid=$!
  set +m
  wait_for_window "$game_pid" 10 "$out/signal.stderr"
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  xdotool key --clearmodifiers Return
  wait_lines ' down RETURN$' 1
  play 5
  kill -"$sig" "$game_pid"
  wait_exit "$game_pid" 10
  game_pid=
  [ "$status" -eq 0 ] || fail "SIG$sig: exit status $status: $(cat "$out/signal.stderr")"
  [ ! -e "$partial" ] && [ -s "$rec" ] || fail "SIG$sig left no whole recording: $(ls "$out")"
  end=$(tail -n 1 "$rec")
  [ "${end#\# end * }" != "$end" ] || fail "SIG$sig: the recording's last line is '$end'"
  sim_last=$("$sim" --keys "$rec" | tail -n 1) || fail "SIG$sig: pellux-sim could not replay $rec"
  [ "$sim_last" = "${end#\# end * }" ] || fail "SIG$sig: pellux-sim's last line is '$sim_last', not '$end'"
done
note "SIGTERM and SIGINT end a recording whole, status 0"

# SIGTERM in the first milliseconds, when the recording's file is made but the window is
# not there yet: the game closes as soon as it opens, and leaves no .partial behind that
# would refuse the next recording into that file. Before the game catches signals (its
# libraries still loading) the signal ends it with no file made; later, it closes before
# its first tick (status 1, no file) or after (status 0, a whole file).
for delay in 0 0.002 0.004 0.006 0.008 0.010 0.012 0.015 0.020 0.030 0.050; do
  early=$out/early.keys
  rm -f "$early" "$early.partial"
  "$pellux" --record "$early" 2>"$out/early.stderr" &
  game_pid=$!
  sleep "$delay"
  kill -TERM "$game_pid"
  wait_exit "$game_pid" 10
  game_pid=
  [ ! -e "$early.partial" ] || fail "SIGTERM after ${delay}s left $early.partial (status $status)"
  case $status in
    143) [ ! -e "$early" ] || fail "SIGTERM after ${delay}s ended the game with $early made" ;;
    1) grep -q "not written: the game closed before its first tick" "$out/early.stderr" ||
      fail "SIGTERM after ${delay}s: status 1: $(cat "$out/early.stderr")" ;;
    0) [ -s "$early" ] || fail "SIGTERM after ${delay}s: status 0 and no recording" ;;
    *) fail "SIGTERM after ${delay}s: status $status: $(cat "$out/early.stderr")" ;;
  esac
done
note "SIGTERM while the window is still to come closes it, no .partial left"

# Started with standard error closed (as a launcher may start it) and no Korean font, so
# the game warns: the warning must not go into the file the next open gets in place of
# standard error. Without --record that is the display's connection, which the warning
# would corrupt; with --record, the recording, which would no longer play.
printf '<fontconfig></fontconfig>\n' >"$out/no-fonts.conf"
for record in "" "$out/closed.keys"; do
  args=()
  [ -z "$record" ] || args=(--record "$record")
  FONTCONFIG_FILE=$out/no-fonts.conf "$pellux" "${args[@]}" 2>&- &
  game_pid=$!
  wait_for_window "$game_pid" 10
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  xdotool key --clearmodifiers Return
  sleep 0.3
  close_with_alt_f4 "$game_pid" 10
  game_pid=
  [ "$status" -eq 0 ] || fail "standard error closed, ${record:-no recording}: exit status $status"
done
"$sim" --keys "$out/closed.keys" >/dev/null 2>"$out/closed.stderr" ||
  fail "the recording made with standard error closed does not play: $(cat "$out/closed.stderr")"
note "with standard error closed, the game's warning goes nowhere: the window works, the recording plays"
# A recording that cannot be written whole during play (a file size limit of 1 KB, as a
# full disk; the signal of going past it ignored, so that the write fails): the game
# plays on, and when it closes says so in one line and exits 1, the ticks written whole
# kept in FILE.partial for pellux-sim.
rm -f "$out/full.keys" "$out/full.keys.partial"
(ulimit -f 1; trap '' XFSZ; exec "$pellux" --record "$out/full.keys") 2>"$out/full.stderr" &
game_pid=$!
wait_for_window "$game_pid" 10
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
xdotool key --clearmodifiers Return
sleep 1.5  # some 50 ticks: more than 1 KB of recording
close_with_alt_f4 "$game_pid" 10
game_pid=
want="pellux: $out/full.keys.partial: cannot write: File too large"
[ "$status" -eq 1 ] && [ "$(cat "$out/full.stderr")" = "$want" ] ||
  fail "a recording that could not be written: exit status $status, stderr '$(cat "$out/full.stderr")'"
[ ! -e "$out/full.keys" ] || fail "a recording that could not be written was renamed to its FILE"
"$sim" --keys "$out/full.keys.partial" >/dev/null 2>"$out/full-sim.stderr" ||
  fail "the ticks written whole do not play: $(cat "$out/full-sim.stderr")"
note "a recording that cannot be written ends with one line and exit status 1, its whole ticks kept"
echo "record-replay: PASS (files in $out)"
