#!/usr/bin/env bash
# The game presented at whole factors in a real X server: the window is 400 x 300 times
# the factor, and each factor x factor block of it is one pixel of the 1x frame. The
# factor comes from --scale, PELLUX_SCALE, or the desktop's DPI (Xft.dpi). On a screen of
# 30 bits (10 a channel) the 1x frame is the same as on one of 24; a screen of 8 bits is
# refused in one line.
#   scale.sh PELLUX OUT
set -uo pipefail
pellux=$1 out=$2
mkdir -p "$out"
rm -f "$out"/*.png
fail() { echo "scale: FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/xvfb.sh"
need_tools Xvfb xdotool xwininfo xrdb import convert compare
# The server does not start over between clients (start_xvfb), so the resources set
# below outlive the clients that come and go.
start_xvfb 1280x1024x24
game_pid=
stop_at_exit game_pid

. "$(dirname "$0")/scale_shots.sh"

shot 1x 400 300
shot 2x 800 600 --scale 2
same_blocks 2x 2
PELLUX_SCALE=3 shot 3x-env 1200 900
same_blocks 3x-env 3
# The desktop asks for 192 dpi: twice the size without being told.
printf 'Xft.dpi:\t192\n' | xrdb -nocpp -merge || fail "xrdb cannot set Xft.dpi"
shot 2x-dpi 800 600
same_blocks 2x-dpi 2
shot 1x-option-wins 400 300 --scale 1
# Without Xft.dpi, the screen's own size in millimetres decides.
restart_xvfb 1920x1080x24 -dpi 192
shot 2x-screen-dpi 800 600
same_blocks 2x-screen-dpi 2
# The field must fit the screen, not the window the game is made with before it sizes
# itself: 192 dpi on 1024 x 768 is 2, and 288 dpi on 1280 x 800 steps down from 3 to 2.
restart_xvfb 1024x768x24 -dpi 192
shot 2x-fits-1024x768 800 600
restart_xvfb 1280x800x24 -dpi 288
shot 2x-steps-down 800 600
same_blocks 2x-steps-down 2
# 10 bits a channel: SDL's own framebuffer has no format for it, and the game's shared
# image takes 24 bits only, so the frames go through SDL's texture instead.
restart_xvfb 640x480x30
shot 1x-depth30 400 300
# The screenshot has 16 bits a channel from the screen's 10: each within half a step of
# 8 bits of the 1x frame's, and a step away would count.
differ=$(compare -metric AE -fuzz 0.2% "$out/1x.png" "$out/1x-depth30.png" null: 2>&1)
[ "$differ" = 0 ] || fail "1x-depth30: $differ pixels differ from the 1x frame at depth 24"
# 8 bits, a colour map: nothing can show the frames there, and the game says so.
restart_xvfb 640x480x8
err=$("$pellux" 2>&1 >/dev/null)
status=$?
# One line; what follows the reason in brackets is SDL's own word.
expected="pellux: cannot open a window: the x11 driver gives the window no surface to draw on"
[ "$status" -eq 1 ] && [[ "$err" == "$expected"* ]] && [ "$(wc -l <<<"$err")" -eq 1 ] ||
  fail "depth 8: exit status $status, stderr: $err"
echo "scale: depth 8: refused"
echo "scale: PASS (screenshots in $out)"
