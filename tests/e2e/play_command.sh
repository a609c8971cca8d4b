#!/usr/bin/env bash
# The README's first command, as a player types it: scripts/play opens the game's window
# under a private X server, and Alt+F4 closes it with status 0. Run after the build, so
# scripts/play only starts the game. Then once more from another folder, with a recording
# named by a path relative to that folder, which the game must find there. Last, its
# standard output is the game's alone: scripts/play --version | cat prints the version.
#
#   play_command.sh OUT
set -uo pipefail
cd "$(dirname "$0")/../.."
out=$1
mkdir -p "$out"
fail() { echo "play: FAIL: $*" >&2; [ -s "$out/play.log" ] && tail -n 5 "$out/play.log" >&2; exit 1; }
. tests/e2e/xvfb.sh

need_tools Xvfb xdotool
start_xvfb
game_pid=
stop_at_exit game_pid

checkout=$PWD
cp tests/replays/recorded_play.keys "$out/game.keys" || fail "cannot copy the recording"
# case WHERE|ARGUMENTS (split at spaces)
while IFS='|' read -r where args; do
  # shellcheck disable=SC2086 # the arguments are words on purpose
  (cd "$where" && exec "$checkout/scripts/play" $args) >"$out/play.log" 2>&1 </dev/null &
  game_pid=$!
  wait_for_window "$game_pid" 60 "$out/play.log"
  close_with_alt_f4 "$game_pid" 10
  game_pid=
  [ "$status" -eq 0 ] || fail "scripts/play $args, from $where: ended with status $status"
done <<CASES
$checkout|
$out|--replay game.keys
CASES

version=$("$checkout/scripts/play" --version 2>"$out/play.log" </dev/null) || fail "scripts/play --version failed"
expected=$(build/pellux --version) || fail "build/pellux --version failed"
[ "$version" = "$expected" ] || fail "scripts/play --version printed more than the game's version: $(head -c 300 <<<"$version")"
echo "play: scripts/play opened the window, and from another folder on the recording named there; Alt+F4 closed it with status 0; its output is the game's"
