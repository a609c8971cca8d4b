#!/usr/bin/env bash
# Plays the real game binary in a real X server (Xvfb), as a player would: looks for the
# window, reads its title and size, presses keys with xdotool and judges screenshots by
# their pixels. The screenshots stay in OUT as the test's output. Options after OUT go
# to Xvfb: -extension MIT-SHM makes a server without shared memory, as a remote one is.
#
#   play_e2e.sh PELLUX PNG_PROBE OUT [XVFB_OPTIONS...]
set -uo pipefail
pellux=$1 probe=$2 out=$3
xvfb_options=("${@:4}")
mkdir -p "$out"
rm -f "$out"/*.png

fail() { echo "e2e: FAIL: $*" >&2; exit 1; }
note() { echo "e2e: $*"; }

. "$(dirname "$0")/xvfb.sh"
need_tools Xvfb xdotool import xwininfo
start_xvfb 640x480x24 "${xvfb_options[@]}"
game_pid=
stop_at_exit game_pid

"$pellux" 2>"$out/pellux.stderr" &
game_pid=$!
wait_for_window "$game_pid" 10 "$out/pellux.stderr"
note "window $wid: '$(xdotool getwindowname "$wid")'"

geometry=$(xwininfo -id "$wid")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "$width" = 400 ] && [ "$height" = 300 ] || fail "client area is ${width}x${height}, not 400x300"
note "client area 400x300"

xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"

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
key() { xdotool key --clearmodifiers "$@"; }

# wait_for_screen SECONDS NAME WHAT CHECK: takes screenshots of the window as OUT/NAME.png
# until the function CHECK accepts one (CHECK NAME, which sets seen to what it measured),
# so a slow machine only makes the wait longer. Fails naming WHAT and the last
# measurement once SECONDS have passed, or at once if the game ends.
wait_for_screen() {
  local seconds=$1 name=$2 what=$3 check=$4
  local deadline=$((SECONDS + seconds))
  seen=
  while :; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $what"
    shot "$name"
    "$check" "$name" && return 0
    [ "$SECONDS" -lt "$deadline" ] || fail "no $what within $seconds s ($seen)"
    sleep 0.1
  done
}

# The ready screen: the message in the middle, nothing yet in the top band.
is_ready() {
  ready_width=$(message_width "$1")
  local band
  band=$(lit "$1" 5 0 395 16)
  seen="message $ready_width pixels wide, $band lit in the top band"
  [ "$ready_width" -ge 40 ] && [ "$band" -eq 0 ]
}
# Play: the top band shows the time at the right and the count in the middle.
is_play() {
  local time count
  time=$(lit "$1" 250 3 396 16)
  count=$(lit "$1" 150 3 250 16)
  seen="$time lit where the time goes, $count where the count goes"
  [ "$time" -gt 5 ] && [ "$count" -gt 5 ]
}
# Game over: a message wider than the ready message.
is_over() {
  over_width=$(message_width "$1")
  seen="message $over_width pixels wide, the ready message $ready_width"
  [ "$over_width" -gt $((ready_width + 20)) ]
}
# Ready again: the ready message's width, and the last game's texts kept at the top.
is_ready_again() {
  local width band
  width=$(message_width "$1")
  band=$(lit "$1" 150 3 396 16)
  seen="message $width pixels wide (the ready message $ready_width), $band lit in the top band"
  [ $((width - ready_width)) -le 6 ] && [ $((ready_width - width)) -le 6 ] && [ "$band" -gt 10 ]
}

wait_for_screen 10 1-ready "ready screen" is_ready
note "ready message shown, ${ready_width} pixels wide; top band empty"

# Enter starts a game: the top band shows the time and the count.
key Return
wait_for_screen 10 2-play "time and count in the top band after Enter" is_play
note "play: top band shows the time and the count"

# Esc does nothing to the window: the game plays on to the game-over screen, and every
# screenshot on the way checks that it is still running.
key Escape

# Standing still, the ship is hit within seconds: the game-over message appears, wider
# than the ready message.
wait_for_screen 30 3-over "game-over message" is_over
note "Esc did not close the window; game over shown, ${over_width} pixels wide"

# Enter goes back to the ready screen, which keeps the last game's texts at the top.
key Return
wait_for_screen 10 4-ready-again "ready screen with the last game's texts after Enter" is_ready_again
note "Enter returned to the ready screen"

# Alt+F4 closes the window and the game ends with status 0.
key alt+F4
wait_exit "$game_pid"
game_pid=
[ "$status" -eq 0 ] || fail "the game exited with status $status: $(cat "$out/pellux.stderr")"
note "Alt+F4 closed the game, exit status 0"
echo "e2e: PASS (screenshots in $out)"
