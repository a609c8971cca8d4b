#!/usr/bin/env bash
# pellux.exe at whole factors under Wine, in an X server of its own: Windows's window
# system knows nothing of the factor, so the game window enlarges its frame itself. The
# window is 400 x 300 times the factor, and each factor x factor block of it is one pixel
# of the 1x frame, whether --scale or PELLUX_SCALE gives the factor.
#   tests/windows/scale.sh PELLUX_WINE OUT     (PELLUX_WINE: a command that runs pellux.exe)
set -uo pipefail
pellux=$1 out=$2
mkdir -p "$out"
rm -f "$out"/*.png
fail() { echo "scale: FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/../e2e/xvfb.sh"
need_tools Xvfb xdotool xwininfo import convert compare
start_xvfb 1280x1024x24
game_pid=
stop_at_exit game_pid

# shot NAME WIDTH HEIGHT [ARGS...]: runs the game, checks the size of its window's client
# area, keeps its ready screen as OUT/NAME.png, and closes it.
shot() {
  local name=$1 width=$2 height=$3
  shift 3
  "$pellux" "$@" 2>"$out/$name.stderr" &
  game_pid=$!
  wait_for_window "$game_pid" 30 "$out/$name.stderr"
  local geometry w h
  geometry=$(xwininfo -id "$wid")
  w=$(awk '/Width:/ {print $2}' <<<"$geometry")
  h=$(awk '/Height:/ {print $2}' <<<"$geometry")
  [ "$w" = "$width" ] && [ "$h" = "$height" ] || fail "$name: the window is ${w}x${h}, not ${width}x${height}"
  sleep 1  # a few ticks: the frame is the game's, not the erased background
  import -window "$wid" "$out/$name.png" 2>/dev/null || fail "$name: no screenshot"
  close_with_alt_f4 "$game_pid" 10
  game_pid=
  [ "$status" -eq 0 ] || fail "$name: exit status $status: $(cat "$out/$name.stderr")"
  echo "scale: $name: ${w}x${h}"
}

# same_blocks NAME FACTOR: NAME.png is the 1x frame with every pixel a FACTOR x FACTOR block.
same_blocks() {
  convert "$out/1x.png" -sample "$((100 * $2))%" "$out/$1-expected.png" || fail "cannot scale the 1x frame"
  local differ
  differ=$(compare -metric AE "$out/$1-expected.png" "$out/$1.png" null: 2>&1)
  [ "$differ" = 0 ] || fail "$1: $differ pixels differ from the 1x frame scaled by $2"
}

shot 1x 400 300
shot 2x 800 600 --scale 2
same_blocks 2x 2
PELLUX_SCALE=3 shot 3x-env 1200 900
same_blocks 3x-env 3
echo "scale: PASS (screenshots in $out)"
