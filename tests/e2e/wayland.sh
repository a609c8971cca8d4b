#!/usr/bin/env bash
# The game under native Wayland: a private weston (headless backend, a socket name and
# runtime folder of its own, plus a seat) whose protocol log shows the game's window
# appear and its frames arrive tick after tick; SIGTERM then closes it with status 0.
# A window that cannot get a surface is one line and exit 1, and so is a compositor that
# goes away under the game.
#   wayland.sh PELLUX SEAT_MODULE OUT NO_GLES
#     NO_GLES  a library to preload that keeps the OpenGL ES 2 library from loading
set -uo pipefail
# The keyboard library complains on stderr, which is compared whole, of a locale that is
# not UTF-8 and has no compose table; the plain one has neither trouble.
export LC_ALL=C
pellux=$1 seat=$2 out=$3 no_gles=$4
# the desktop entry's name (dist/NAME.desktop.in)
entries=("$(dirname "$0")"/../../dist/*.desktop.in)
app_id_wanted=$(basename "${entries[0]}" .desktop.in)
fail() { echo "wayland: FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/xvfb.sh"  # wait_exit
need_tools weston
mkdir -p "$out"
out=$(cd "$out" && pwd)
# Short and absolute: a socket's path has a length limit that a build folder may pass.
runtime=$(mktemp -d)
chmod 700 "$runtime"
socket="pellux-test-$$"
log="$out/weston.log"
rm -f "$log"  # weston appends to it
weston_pid= game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$runtime"
}
trap cleanup EXIT

# start_weston SOCKET LOG [OPTION...]: a headless weston on SOCKET, logging to LOG (its
# stderr beside it), once its socket is there; its pid in weston_pid.
start_weston() {
  local name=$1 weston_log=$2
  shift 2
  XDG_RUNTIME_DIR=$runtime weston --no-config -B headless-backend.so --use-pixman -S "$name" --idle-time=0 \
    --log="$weston_log" "$@" 2>"$weston_log.stderr" &
  weston_pid=$!
  for _ in $(seq 100); do
    [ -S "$runtime/$name" ] && return
    kill -0 "$weston_pid" 2>/dev/null || fail "weston on $name ended at once: $(tail -n 3 "$weston_log" "$weston_log.stderr")"
    sleep 0.1
  done
  fail "weston made no socket $name"
}

# --debug with the proto scope writes every request of every client into the log. The
# seat's keyboard takes its commands from a named pipe (tests/e2e/weston_seat.c).
seat_fifo=$runtime/seat
mkfifo "$seat_fifo" || fail "cannot make $seat_fifo"
PELLUX_TEST_SEAT_FIFO=$seat_fifo start_weston "$socket" "$log" --modules="$seat" --debug -l proto

wayland_env=(env -u DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket")

# play SCALE: the game's window appears, frames arrive tick after tick, and SIGTERM
# closes it with status 0. The game's client is the one that titles a toplevel "Pellux
# 1.0 BETA"; each presented frame is one surface commit it makes.
play() {
  local scale=$1 client= commits=0 _ status seen
  seen=$(wc -l <"$log")  # the lines of the runs before
  "${wayland_env[@]}" "$pellux" --scale "$scale" 2>"$out/pellux.stderr" &
  game_pid=$!
  for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || { wait "$game_pid"; fail "x$scale: the game ended (status $?): $(cat "$out/pellux.stderr")"; }
    if [ -z "$client" ]; then
      client=$(grep -m 1 'set_title("Pellux 1.0 BETA")' <(tail -n "+$((seen + 1))" "$log") | grep -o 'client 0x[0-9a-f]*')
    fi
    if [ -n "$client" ]; then
      commits=$(grep -F "$client rq" "$log" | grep -c 'wl_surface@[0-9]*\.commit()')
      [ "$commits" -ge 30 ] && break
    fi
    sleep 0.1
  done
  [ -n "$client" ] || fail "x$scale: no window titled 'Pellux 1.0 BETA' appeared"
  [ "$commits" -ge 30 ] || fail "x$scale: the window shows no new frames (only $commits commits)"
  echo "wayland: x$scale: window appeared; $commits frames committed"
  # Its app_id is the desktop entry's name, which docks match to show the game's icon.
  app_id=$(grep -F "$client rq" "$log" | grep -o 'set_app_id("[^"]*")' | sort -u)
  [ "$app_id" = "set_app_id(\"$app_id_wanted\")" ] || fail "x$scale: the window's app_id: ${app_id:-none}"

  kill -TERM "$game_pid"
  wait_exit "$game_pid"
  game_pid=
  [ "$status" -eq 0 ] || fail "x$scale: exit status $status after SIGTERM: $(cat "$out/pellux.stderr")"
  echo "wayland: x$scale: closed, exit status 0"
}
play 1
play 2

# Without a texture the Wayland driver gives no window surface: said, not a silent run.
err=$("${wayland_env[@]}" SDL_FRAMEBUFFER_ACCELERATION=0 "$pellux" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 1 ] || fail "without a window surface: exit status $status, not 1"
[ "$err" = "pellux: cannot open a window: the wayland driver gives the window no surface to draw on" ] ||
  fail "without a window surface, stderr: $err"
# EGL without the OpenGL ES 2 library that draws the window: SDL's driver would crash
# making the window's texture, so the game says so in one line and exits 1.
err=$("${wayland_env[@]}" LD_PRELOAD="$no_gles" timeout 20 "$pellux" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 1 ] || fail "without OpenGL ES 2: exit status $status, not 1 (stderr: $err)"
[ "$err" = "pellux: cannot open a window: cannot draw on the Wayland display '$socket' (no OpenGL ES 2 library: libGLESv2.so.2 cannot be loaded)" ] ||
  fail "without OpenGL ES 2, stderr: $err"
echo "wayland: without OpenGL ES 2: one line, exit status 1"
# record FILE COMMITS WHAT: starts the game recording into FILE and waits until its window
# has committed COMMITS frames; sets game_pid.
record() {
  local seen commits=0 _
  seen=$(wc -l <"$log")
  rm -f "$1" "$1.partial"
  "${wayland_env[@]}" "$pellux" --record "$1" 2>"$out/pellux.stderr" &
  game_pid=$!
  for _ in $(seq 100); do
    commits=$(tail -n "+$((seen + 1))" "$log" | grep -c 'wl_surface@[0-9]*\.commit()')
    [ "$commits" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail "$3: the game's window shows no frames"
}

# Num Lock on before the game starts: the keypad gives its digits (keypad 8 VK_NUMPAD8,
# 0x68), and after one press of Num Lock its arrows (UP). SDL alone has Num Lock off
# until its key is pressed, the keypad the other way round. Keys by evdev code: Enter 28,
# keypad 8 72, Num Lock 69.
echo numlock >"$seat_fifo"
record "$out/numlock.keys" 10 "Num Lock"
for command in "key 28 1" "key 28 0" "key 72 1" "key 72 0" "key 69 1" "key 69 0" "key 72 1" "key 72 0"; do
  echo "$command" >"$seat_fifo"
  sleep 0.1
done
# until the last release is in the recording (a tick writes its keys)
for _ in $(seq 100); do
  [ "$(grep -cE '^[0-9]+ up ' "$out/numlock.keys.partial" 2>/dev/null)" -ge 4 ] && break
  sleep 0.1
done
kill -TERM "$game_pid"
wait_exit "$game_pid"
game_pid=
[ "$status" -eq 0 ] || fail "Num Lock: exit status $status: $(cat "$out/pellux.stderr")"
keys=$(grep -E '^[0-9]+ (down|up) ' "$out/numlock.keys" | cut -d' ' -f2- | paste -sd ' ')
[ "$keys" = "down RETURN up RETURN down 0x68 up 0x68 down 0x90 up 0x90 down UP up UP" ] ||
  fail "Num Lock on at the start: the recorded keys are '$keys'"
echo "wayland: Num Lock on at the start: the keypad gives its digits, then after Num Lock its arrows"

# The compositor goes away under a game being recorded (last: this ends weston): SDL
# reports it as a quit, as it does a signal, and the game tells them apart.
record "$out/game.keys" 30 "compositor lost"
kill -KILL "$weston_pid"
wait "$weston_pid" 2>/dev/null
weston_pid=
wait_exit "$game_pid"
game_pid=
err=$(cat "$out/pellux.stderr")
[ "$status" -eq 1 ] || fail "compositor lost: exit status $status, not 1 (stderr: $err)"
[ "$err" = "pellux: lost the connection to the Wayland compositor $socket" ] || fail "compositor lost, stderr: $err"
[ -e "$out/game.keys.partial" ] && [ ! -e "$out/game.keys" ] ||
  fail "compositor lost: the recording is not left in game.keys.partial"
echo "wayland: the compositor lost: one line, exit status 1, the recording left in its .partial"

# A compositor without a seat (headless weston without our module): SDL's driver would
# crash as it starts, so the game says so in one line and exits 1, as for no display.
start_weston "$socket-noseat" "$out/weston-noseat.log"
err=$(env -u DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket-noseat" timeout 20 "$pellux" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 1 ] || fail "no seat: exit status $status, not 1 (stderr: $err)"
[ "$err" = "pellux: cannot open a window: cannot use the Wayland display '$socket-noseat' (the compositor offers no seat: no keyboard to play with)" ] ||
  fail "no seat, stderr: $err"
echo "wayland: a compositor without a seat: one line, exit status 1"
echo "wayland: PASS"
