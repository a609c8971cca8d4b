#!/usr/bin/env bash
# Without a display the game says in one line what it tried and why each failed, and
# exits 1.
#   no_display.sh PELLUX
set -u
pellux=$1
failed=0
runtime=$(mktemp -d)  # a Wayland runtime folder with no compositor in it
trap 'rmdir "$runtime"' EXIT
prefix="pellux: cannot open a window:"
# A display number no X server on this machine has: no socket, no lock.
n=249
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
no_x="cannot connect to the X display ':$n' (no X server is running on it)"
no_wl="cannot connect to the Wayland display 'wayland-9' (no compositor is listening: $runtime/wayland-9 is not a socket)"

# case NAME|ENVIRONMENT|MESSAGE: the environment is added to one without any display.
cases=(
  "nothing named||no display (neither DISPLAY nor WAYLAND_DISPLAY names one)"
  "X display unreachable|DISPLAY=:$n|$no_x"
  "both named, neither reachable|DISPLAY=:$n WAYLAND_DISPLAY=wayland-9|$no_x; $no_wl"
  "x11 asked for, display unreachable|SDL_VIDEODRIVER=x11 DISPLAY=:$n|$no_x"
  "wayland asked for, no compositor|SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY=wayland-9|$no_wl"
  "both asked for, in order|SDL_VIDEODRIVER=x11,wayland DISPLAY=:$n WAYLAND_DISPLAY=wayland-9|$no_x; $no_wl"
  "Wayland without a runtime folder|WAYLAND_DISPLAY=wayland-9 XDG_RUNTIME_DIR=|cannot connect to the Wayland display 'wayland-9' (XDG_RUNTIME_DIR is not set)"
  "not a display name|DISPLAY=nowhere|cannot connect to the X display 'nowhere' (not a display name: it has no ':')"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name vars message <<<"$row"
  # shellcheck disable=SC2086 # the variables are words on purpose
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u PELLUX_SCALE XDG_RUNTIME_DIR="$runtime" $vars "$pellux" 2>&1 >/dev/null)
  status=$?
  if [ "$status" -ne 1 ] || [ "$err" != "$prefix $message" ]; then
    printf 'FAIL %s: exit status %s, stderr:\n%s\nexpected:\n%s\n' "$name" "$status" "$err" "$prefix $message"
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "no display: ${#cases[@]} cases, each one line and exit 1"
exit $failed
