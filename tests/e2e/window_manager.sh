#!/usr/bin/env bash
# The game's window under a real window manager (openbox, in an X server of the test's
# own): what the window asks of the manager (both icon sizes, a close box and no
# minimise or maximise box through the Motif hints), what the manager granted, a client
# area of 400 x 300 inside its frame, and Alt+F4 through the manager. Leaves a
# screenshot of the framed window in OUT.
#   window_manager.sh PELLUX OUT
set -uo pipefail
pellux=$1 out=$2
mkdir -p "$out"
out=$(cd "$out" && pwd)
fail() { echo "window manager: FAIL: $*" >&2; exit 1; }
note() { echo "window manager: $*"; }
. "$(dirname "$0")/xvfb.sh"
need_tools Xvfb openbox xdotool xwininfo xprop import convert
start_xvfb 640x480x24
wm_pid= game_pid=
stop_at_exit game_pid wm_pid

# openbox with its packaged settings only, none of the user's, and its log in $out, not
# in the user's cache.
mkdir -p "$out/config" "$out/cache"
XDG_CONFIG_HOME="$out/config" XDG_CACHE_HOME="$out/cache" openbox --sm-disable >"$out/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start (see $out/openbox.log)"

"$pellux" 2>"$out/pellux.stderr" &
game_pid=$!
wait_for_window "$game_pid" 10 "$out/pellux.stderr"
sleep 0.5  # the frame is drawn and a few ticks have presented

# What the window asks for.
icons=$(xprop -id "$wid" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
[ "$icons" = "Icon (32 x 32) Icon (16 x 16) " ] || fail "_NET_WM_ICON holds: $icons"
note "_NET_WM_ICON holds both images: $icons"
# Motif hints: functions and decorations count; move and close; border, title and menu.
motif=$(xprop -id "$wid" _MOTIF_WM_HINTS | sed 's/.*= //')
[ "$motif" = "0x3, 0x24, 0x1a, 0x0, 0x0" ] || fail "_MOTIF_WM_HINTS is $motif"
note "Motif hints: move and close only; border, title and window menu only"

# What the manager granted: a frame around a client area of exactly 400 x 300, a close
# action and no maximise action.
geometry=$(xwininfo -id "$wid")
[ "$(awk '/Width:/ {print $2}' <<<"$geometry")x$(awk '/Height:/ {print $2}' <<<"$geometry")" = 400x300 ] ||
  fail "client area is not 400x300 under the manager"
extents=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed 's/.*= //')
actions=$(xprop -id "$wid" _NET_WM_ALLOWED_ACTIONS | sed 's/.*= //')
case "$actions" in *_NET_WM_ACTION_CLOSE*) ;; *) fail "the manager allows no close: $actions" ;; esac
case "$actions" in *MAXIMIZE*) fail "the manager allows maximising: $actions" ;; esac
note "frame extents (left, right, top, bottom): $extents"
note "allowed actions: $actions"

# The framed window, for the README.
left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
IFS=', ' read -r fl fr ft fb <<<"$extents"
import -window root "$out/root.png" 2>/dev/null || fail "no screenshot"
convert "$out/root.png" -crop "$((400 + fl + fr))x$((300 + ft + fb))+$((left - fl))+$((top - ft))" +repage \
  "$out/framed.png" || fail "cannot crop the screenshot"

close_with_alt_f4 "$game_pid"
game_pid=
[ "$status" -eq 0 ] || fail "exit status $status after Alt+F4: $(cat "$out/pellux.stderr")"
note "Alt+F4 through openbox closed the game, exit status 0"
echo "window manager: PASS (screenshot $out/framed.png)"
