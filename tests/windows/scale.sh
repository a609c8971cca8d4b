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

window_wait=30 settle=1  # Wine starts slowly
. "$(dirname "$0")/../e2e/scale_shots.sh"

shot 1x 400 300
shot 2x 800 600 --scale 2
same_blocks 2x 2
PELLUX_SCALE=3 shot 3x-env 1200 900
same_blocks 3x-env 3
echo "scale: PASS (screenshots in $out)"
