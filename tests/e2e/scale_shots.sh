# Sourced by the scale tests of both builds, after xvfb.sh: the two steps they share.
# They use the caller's $pellux, $out and fail, and two waits the caller may set:
# window_wait (seconds for the window to appear) and settle (seconds of ticks before the
# screenshot, so the frame is the game's and not the erased background).
window_wait=${window_wait:-10}
settle=${settle:-0.5}

# shot NAME WIDTH HEIGHT [ARGS...]: runs the game, checks the size of its window's client
# area, keeps its ready screen (which stands still until Enter) as OUT/NAME.png, and
# closes it.
shot() {
  local name=$1 width=$2 height=$3
  shift 3
  "$pellux" "$@" 2>"$out/$name.stderr" &
  game_pid=$!
  wait_for_window "$game_pid" "$window_wait" "$out/$name.stderr"
  local geometry w h
  geometry=$(xwininfo -id "$wid")
  w=$(awk '/Width:/ {print $2}' <<<"$geometry")
  h=$(awk '/Height:/ {print $2}' <<<"$geometry")
  [ "$w" = "$width" ] && [ "$h" = "$height" ] || fail "$name: the window is ${w}x${h}, not ${width}x${height}"
  sleep "$settle"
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
