#!/usr/bin/env bash
# Without a display the game says why no window appeared, in one line, and exits 1.
#   no_display.sh PELLUX
set -u
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$1" 2>&1 >/dev/null)
status=$?
expected="pellux: cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY names one)"
[ "$status" -eq 1 ] || { echo "exit status $status, not 1"; exit 1; }
[ "$err" = "$expected" ] || { printf 'stderr was:\n%s\n' "$err"; exit 1; }
# An X display that cannot be reached is named in the message.
err=$(env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:249 "$1" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 1 ] || { echo "exit status $status with an unreachable display, not 1"; exit 1; }
[ "$err" = "pellux: cannot open a window: cannot connect to the X display ':249'" ] || { printf 'stderr was:\n%s\n' "$err"; exit 1; }
echo "no display: one line, exit 1"
