#!/usr/bin/env bash
# pellux.exe at whole factors under Wine, in an X server of its own: Windows's window
# system knows nothing of the factor, so the game window enlarges its frame itself. The
# window is 400 x 300 times the factor, and each factor x factor block of it is one pixel
# of the 1x frame, whether --scale, PELLUX_SCALE or the system's DPI gives the factor.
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
# The screen's DPI, as Wine's registry holds it: read as Wine's server starts. The shots
# begin at 96, and the prefix is left at 96 for whatever runs next. wineserver -k stops the
# server of $WINEPREFIX (~/.wine when unset), so the prefix must be named here, as the
# stage names it, or the game's server would go on with the old DPI and screen.
[ -n "${WINEPREFIX:-}" ] || fail "WINEPREFIX is unset: run by tests/windows/stage.sh, or name the prefix"
wine_run=$(dirname "$0")/wine-run
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
set_dpi() {
  "$wine_run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 || return 1
  "$wineserver" -k 2>/dev/null
  "$wineserver" -w 2>/dev/null
  return 0
}
dpi() { set_dpi "$1" || fail "cannot set $1 dpi"; }
trap '_stop_all; set_dpi 96' EXIT
dpi 96

window_wait=30 settle=1  # Wine starts slowly
. "$(dirname "$0")/../e2e/scale_shots.sh"

shot 1x 400 300
shot 2x 800 600 --scale 2
same_blocks 2x 2
PELLUX_SCALE=3 shot 3x-env 1200 900
same_blocks 3x-env 3

# The DPI the system tells the game decides when nothing else does: 192 dpi is twice the
# size (Wine tells it as set; Windows tells a program it enlarges itself 96 dpi), unless
# the field would not fit the screen.
dpi 192
shot 2x-dpi 800 600
same_blocks 2x-dpi 2
shot 1x-option-wins 400 300 --scale 1
dpi 120
shot 1x-dpi-120 400 300
dpi 168  # 175 %: rounded up from three quarters, as on Linux
shot 2x-dpi-168 800 600
# 288 dpi asks for 3, whose 1200 x 900 a screen of 1280 x 800 is wide enough for but not
# tall enough: 2.
restart_xvfb 1280x800x24
dpi 288
shot 2x-dpi-fit 800 600
same_blocks 2x-dpi-fit 2
echo "scale: PASS (screenshots in $out)"
