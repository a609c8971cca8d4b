# Sourced by the end-to-end scripts: a private X server and a wait for the game's window.
# The sourcing script defines fail() and sets out (the folder for logs).

# The player's own settings must not steer the game under test: a scale of their choice,
# or a driver (or compositor) that is not the test's X server.
unset PELLUX_SCALE SDL_VIDEODRIVER WAYLAND_DISPLAY

# need_tools TOOL...: fails naming the first tool that is not installed.
need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps installs it)"
  done
}

# stop_at_exit VAR...: when the script exits, kills the processes whose pids the named
# variables hold then (an empty one is skipped), and the X server of start_xvfb.
stop_at_exit() {
  stop_vars=("$@")
  trap _stop_all EXIT
}
_stop_all() {
  local var
  for var in "${stop_vars[@]}" xvfb_pid; do
    [ -n "${!var:-}" ] && kill "${!var}" 2>/dev/null
  done
  return 0
}

# start_xvfb [SCREEN [XVFB_OPTIONS...]]: starts Xvfb on a free display number (it writes
# the number to fd 5), exports DISPLAY and sets xvfb_pid. SCREEN defaults to 640x480x24.
# -noreset: by default the server starts over when its last client leaves, and drops any
# client connecting meanwhile. A look for the window (xdotool) that ends while the game is
# still loading its fonts would then cost the game its connection.
start_xvfb() {
  rm -f "$out/display"
  Xvfb -displayfd 5 -screen 0 "${1:-640x480x24}" "${@:2}" -nolisten tcp -noreset 5>"$out/display" 2>"$out/xvfb.log" &
  xvfb_pid=$!
  local _i
  for _i in $(seq 100); do
    [ -s "$out/display" ] && break
    sleep 0.1
  done
  local display
  display=$(head -n 1 "$out/display")
  [ -n "$display" ] || fail "Xvfb did not start (see $out/xvfb.log)"
  export DISPLAY=":$display"
}

# restart_xvfb [SCREEN [XVFB_OPTIONS...]]: stops this script's Xvfb and starts another, as
# start_xvfb does, for shots that need another screen size, depth or DPI.
restart_xvfb() {
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  start_xvfb "$@"
}

# wait_for_window PID [SECONDS [STDERR]]: sets wid to the game's window once it is mapped;
# fails if PID ends first (with its status and what it wrote to the file STDERR) or nothing
# appears within SECONDS (default 10).
wait_for_window() {
  local pid=$1 tries=$((${2:-10} * 10)) err=${3:-} _i
  wid=
  for _i in $(seq "$tries"); do
    wid=$(xdotool search --onlyvisible --name '^Pellux 1.0 BETA$' 2>/dev/null | head -n 1)
    [ -n "$wid" ] && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      fail "the game ended (status $?) before its window appeared${err:+: $(cat "$err" 2>/dev/null)}"
    fi
    sleep 0.1
  done
  fail "no window titled 'Pellux 1.0 BETA' appeared"
}

# wait_for_other_window FIRST [SECONDS]: waits for a second game window besides the
# window FIRST (default 10 s) and sets other to it.
wait_for_other_window() {
  local first=$1 tries=$((${2:-10} * 10)) _i
  other=
  for _i in $(seq "$tries"); do
    other=$(xdotool search --onlyvisible --name '^Pellux 1.0 BETA$' 2>/dev/null | grep -vx "$first" | head -n 1)
    [ -n "$other" ] && return 0
    sleep 0.1
  done
  fail "the second window did not appear"
}

# wait_exit PID [SECONDS]: waits for PID to end and sets status; fails past SECONDS (5).
wait_exit() {
  local pid=$1 tries=$((${2:-5} * 10)) _i
  for _i in $(seq "$tries"); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the game did not end"
  wait "$pid"
  status=$?
}

# close_with_alt_f4 PID [SECONDS]: focuses the game's window (wid), presses Alt+F4 as a
# player would, and waits for PID to end; sets status.
close_with_alt_f4() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  xdotool key --clearmodifiers alt+F4
  wait_exit "$@"
}
