#!/usr/bin/env bash
# Plays the real game binary in a real X server (Xvfb), as a player would: looks for the
# window, reads its title and size, presses keys with xdotool and judges screenshots by
# their pixels. The screenshots stay in OUT as the test's output.
#
#   play_e2e.sh PELLUX PNG_PROBE OUT
set -uo pipefail
pellux=$1 probe=$2 out=$3
mkdir -p "$out"
rm -f "$out"/*.png

fail() { echo "e2e: FAIL: $*" >&2; exit 1; }
note() { echo "e2e: $*"; }

for tool in Xvfb xdotool import xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps installs it)"
done

. "$(dirname "$0")/xvfb.sh"
start_xvfb
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

"$pellux" 2>"$out/pellux.stderr" &
game_pid=$!
wait_for_window "$game_pid"
note "window $wid: '$(xdotool getwindowname "$wid")'"

geometry=$(xwininfo -id "$wid")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "$width" = 400 ] && [ "$height" = 300 ] || fail "client area is ${width}x${height}, not 400x300"
note "client area 400x300"

xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 0.3

shot() {  # shot NAME: screenshot of the window into OUT/NAME.png
  import -window "$wid" "$out/$1.png" 2>/dev/null || fail "cannot take screenshot $1"
  local size
  size=$("$probe" "$out/$1.png") || fail "cannot read screenshot $1"
  [ "$size" = "size=400 300" ] || fail "screenshot $1 is $size"
}
# lit NAME X0 Y0 X1 Y1: the number of white pixels in the rectangle
lit() { "$probe" "$out/$1.png" "$2" "$3" "$4" "$5" 200 | sed -E 's/lit=([0-9]+).*/\1/'; }
# message_width NAME: width of the white text across the middle of the field, counting
# only columns with text strokes in them (a bullet's bright heart is one pixel)
message_width() {
  local box
  box=$("$probe" "$out/$1.png" 20 125 380 175 200 4 | sed -E 's/.*box=//')
  read -r x0 _ x1 _ <<<"$box"
  [ "$x0" = -1 ] && { echo 0; return; }
  echo $((x1 - x0 + 1))
}
key() { xdotool key --clearmodifiers "$@"; sleep 0.25; }

# The ready screen: the message in the middle, nothing yet in the top band.
shot 1-ready
ready_width=$(message_width 1-ready)
[ "$ready_width" -ge 40 ] || fail "the ready message is not shown (width $ready_width)"
[ "$(lit 1-ready 5 0 395 16)" -eq 0 ] || fail "the top band is not empty before the first game"
note "ready message shown, ${ready_width} pixels wide; top band empty"

# Enter starts a game: the top band shows the time and the count, the message is gone.
key Return
shot 2-play
[ "$(lit 2-play 250 3 396 16)" -gt 5 ] || fail "no time text at the right of the top band"
[ "$(lit 2-play 150 3 250 16)" -gt 5 ] || fail "no count text in the middle of the top band"
note "play: top band shows the time and the count"

# Esc does nothing to the window.
key Escape
kill -0 "$game_pid" 2>/dev/null || fail "Esc closed the game"
note "Esc did not close the window"

# Standing still, the ship is hit within seconds: the game-over message appears, wider
# than the ready message.
over_width=0
for i in $(seq 60); do
  shot 3-over
  over_width=$(message_width 3-over)
  [ "$over_width" -gt $((ready_width + 20)) ] && break
  sleep 0.5
done
[ "$over_width" -gt $((ready_width + 20)) ] || fail "no game-over message after 30 s (width $over_width)"
note "game over shown, ${over_width} pixels wide"

# Enter goes back to the ready screen, which keeps the last game's texts at the top.
key Return
shot 4-ready-again
again_width=$(message_width 4-ready-again)
[ $((again_width - ready_width)) -le 6 ] && [ $((ready_width - again_width)) -le 6 ] ||
  fail "Enter after the game did not show the ready message (width $again_width)"
[ "$(lit 4-ready-again 150 3 396 16)" -gt 10 ] || fail "the ready screen lost the last game's texts"
note "Enter returned to the ready screen"

# Alt+F4 closes the window and the game ends with status 0.
key alt+F4
wait_exit "$game_pid"
game_pid=
[ "$status" -eq 0 ] || fail "the game exited with status $status: $(cat "$out/pellux.stderr")"
note "Alt+F4 closed the game, exit status 0"
echo "e2e: PASS (screenshots in $out)"
