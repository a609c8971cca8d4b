#!/usr/bin/env bash
# The Windows stage of scripts/test: the Windows build (scripts/build-windows) against the
# Linux one, under Wine in a prefix of the build's own.
#   1. the import tables of pellux.exe and pellux-sim.exe name only the system's DLLs, both
#      are hardened (ASLR, DEP, the stack protector, _FORTIFY_SOURCE on every object), and
#      the players' zip holds them, hardened still, with the README and the licence;
#   2. the game, surface, frame and wide-font tests built for Windows, the soak (an hour
#      of play, 1,850 bullets) and the stress test (the game window opened and closed 300
#      times with ticks running, against the system's user32 and winmm), through ctest;
#   3. pellux-sim.exe and the Linux pellux-sim on one table of replays: the same output,
#      byte for byte, the same messages and the same exit status; pellux.exe and the Linux
#      pellux on a table of bad options and bad files: the same message and status; a
#      file name outside the ANSI code page refused by both Windows programs;
#   4. their frames: equal outside the texts, and inside them differing only by the text;
#   5. pellux.exe in a private X server, played with xdotool as tests/e2e/play_e2e.sh
#      plays the Linux game; and recording, with Left held as the focus goes to another
#      window: the release in the game and in the recording;
#   6. pellux.exe at a scale of 2 and 3, and at 120, 192 and 288 dpi: the window that
#      size, the frame in whole blocks.
#
#   tests/windows/stage.sh [LINUX_BUILD [WINDOWS_BUILD]]     (defaults: build, build-windows)
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
# A tree named from the top of the checkout, or by an absolute path.
tree() { case $1 in /*) echo "$1" ;; *) echo "$root/$1" ;; esac; }
linux=$(tree "${1:-build}")
windows=$(tree "${2:-build-windows}")
out=$windows/stage
njobs=${PELLUX_JOBS:-$(nproc)}  # as the scripts build
rm -rf "$out"
mkdir -p "$out"

fail() { echo "windows: FAIL: $*" >&2; exit 1; }
note() { echo "windows: $*"; }

export WINEPREFIX=$windows/wine WINEDEBUG=-all
wine_run=$root/tests/windows/wine-run
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
sim_linux=$linux/pellux-sim
sim_windows=$windows/pellux-sim.exe
for f in "$sim_linux" "$linux/pellux" "$linux/tests/windows/frame_compare" "$linux/tests/e2e/png_probe" \
         "$sim_windows" "$windows/pellux.exe"; do
  [ -x "$f" ] || fail "$f is missing: build both trees first"
done
# A private X server with a window manager for everything but the end-to-end test: the
# stress test opens windows, and without a manager Wine waits on each activation.
. tests/e2e/xvfb.sh
start_xvfb
mkdir -p "$out/openbox-config" "$out/openbox-cache"  # none of the user's settings, nothing in their cache
XDG_CONFIG_HOME="$out/openbox-config" XDG_CACHE_HOME="$out/openbox-cache" openbox --sm-disable >"$out/openbox.log" 2>&1 &
wm_pid=$!
cleanup() {
  "$wineserver" -k 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

# Wine makes its prefix on the first start; once, before anything is compared.
"$wine_run" "$sim_windows" --help >/dev/null 2>"$out/prefix.log" || fail "Wine cannot run pellux-sim.exe"
"$wineserver" -p 60  # one server for the whole stage: a start costs a fraction of a second then

# 1. Import tables and hardening.
# pe_hardened EXE: its header asks for ASLR anywhere in the 64-bit space (dynamic base,
# high-entropy VA), its relocations kept for it, and for DEP (NX compatible).
pe_hardened() {
  local header relocs flag
  header=$(x86_64-w64-mingw32-objdump -p "$1") || fail "cannot read the header of $1"
  for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    grep -qx "[[:space:]]*$flag" <<<"$header" || fail "$1 does not ask for $flag"
  done
  relocs=$(awk '/Base Relocation Directory/ { print $3 }' <<<"$header")
  [ -n "$relocs" ] && [ "$relocs" != 00000000 ] || fail "$1 has no base relocations: it cannot move"
}
allowed=" kernel32.dll user32.dll gdi32.dll winmm.dll msvcrt.dll ucrtbase.dll ole32.dll oleaut32.dll advapi32.dll "
for exe in "$windows/pellux.exe" "$sim_windows"; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
  [ -n "$dlls" ] || fail "$(basename "$exe") has no import table"
  for dll in $dlls; do
    [[ $allowed == *" $dll "* ]] || [[ $dll == api-ms-win-crt-* ]] || fail "$(basename "$exe") imports $dll"
  done
  note "$(basename "$exe") imports only" $dlls
  pe_hardened "$exe"
  # The stack protector's guard, from libssp.
  symbols=$(x86_64-w64-mingw32-nm "$exe") || fail "cannot list the symbols of $exe"
  grep -q ' __stack_chk_guard$' <<<"$symbols" || fail "$(basename "$exe") is built without the stack protector"
  # No thread-local with a destructor: the runtime deletes the key of their list at exit
  # under a lock that the multimedia timer's thread, ended by the system, may leave taken,
  # and the program would hang at its exit (platform/afx/gdiobj.h).
  ! grep -q ' __cxa_thread_atexit' <<<"$symbols" ||
    fail "$(basename "$exe") has a thread-local with a destructor (__cxa_thread_atexit): it can hang at exit"
  note "$(basename "$exe"): ASLR (dynamic base, high-entropy VA), DEP, stack protector"
done
# _FORTIFY_SOURCE leaves no mark in a program whose copies all have sizes the compiler
# can see, so it is proved on the build: every object compiled optimised with the checked
# calls and the stack protector asked for, and the compiler making a checked call of a
# copy it cannot bound.
commands=$(grep '"command":' "$windows/compile_commands.json") || fail "$windows/compile_commands.json lists no compile"
unhardened=$(grep -v -e '-D_FORTIFY_SOURCE=[1-9]' <<<"$commands"
             grep -v -e ' -fstack-protector-strong ' <<<"$commands"
             grep -v -E -e ' -O([1-3sgz]|fast)? ' <<<"$commands"
             grep -e ' -O0 ' <<<"$commands")
[ -z "$unhardened" ] ||
  fail "compiled without _FORTIFY_SOURCE, the stack protector or the optimiser: $(head -1 <<<"$unhardened")"
cxx=$(sed -n 's/^[[:space:]]*"command": "\([^ ]*g++[^ ]*\) .*/\1/p' <<<"$commands" | head -1)
printf '#include <cstring>\nchar buffer[8];\nvoid Copy(const char* s, std::size_t n) { std::memcpy(buffer, s, n); }\n' \
  >"$out/fortify_probe.cpp"
"$cxx" -O2 -D_FORTIFY_SOURCE=2 -c "$out/fortify_probe.cpp" -o "$out/fortify_probe.o" ||
  fail "$cxx cannot compile a probe of _FORTIFY_SOURCE"
x86_64-w64-mingw32-nm "$out/fortify_probe.o" | grep -q ' U __memcpy_chk$' ||
  fail "$cxx makes no checked call with _FORTIFY_SOURCE"
note "$(grep -c . <<<"$commands") objects compiled with _FORTIFY_SOURCE (checked calls: $(basename "$cxx"))"
# The players' zip, when scripts/build-windows --zip made one: the two programs, the README
# and the licences the README names (the game's; the runtime's linked into the programs),
# in one folder.
zips=("$windows"/pellux-*-win64.zip)
[ ${#zips[@]} -le 1 ] || fail "more than one players' zip in $windows: ${zips[*]##*/}"
if [ -f "${zips[0]}" ]; then
  listing=$(cmake -E tar tf "${zips[0]}" | sed 's|^[^/]*/||' | grep . | LC_ALL=C sort | tr '\n' ' ')
  [ "$listing" = "LICENSE.txt README.txt THIRD-PARTY.txt pellux-sim.exe pellux.exe " ] ||
    fail "$(basename "${zips[0]}") holds: $listing"
  # The runtime's notices are there for the parts of it the programs hold.
  notices=$(unzip -p "${zips[0]}" '*/THIRD-PARTY.txt') || fail "cannot unpack THIRD-PARTY.txt"
  for part in 'mingw-w64-crt/gdtoa/' 'mingw-w64-libraries/winpthreads/'; do
    grep -q "^Files: $part" <<<"$notices" || fail "THIRD-PARTY.txt has no licence for $part"
  done
  note "$(basename "${zips[0]}") holds $listing"
  # Nothing of the hour of the build: every file dated SOURCE_DATE_EPOCH (the changelog's
  # date, unset), no extra field with other times, the programs' headers dated so too.
  epoch=$(scripts/source-date) || fail "scripts/source-date gives no date"
  stamp=$(TZ=UTC date -d "@$epoch" '+%Y %b %-d %H:%M:%S')
  odd=$(zipinfo -v "${zips[0]}" | grep -E '^  (file last modified on \(DOS|length of extra field)' |
    grep -v -e "(DOS date/time): *$stamp\$" -e 'extra field: *0 bytes')
  [ -z "$odd" ] || fail "$(basename "${zips[0]}") is not dated $stamp alone: $odd"
  for exe in pellux.exe pellux-sim.exe; do
    unzip -p "${zips[0]}" "*/$exe" >"$out/zipped-$exe" || fail "cannot unpack $exe from ${zips[0]}"
    linked=$(x86_64-w64-mingw32-objdump -p "$out/zipped-$exe" | sed -n 's/^Time\/Date[[:space:]]*//p')
    [ "$(TZ=UTC date -d "$linked" +%s 2>/dev/null)" = "$epoch" ] || fail "the zip's $exe is dated $linked"
    pe_hardened "$out/zipped-$exe"
  done
  note "$(basename "${zips[0]}"): every file and the programs' headers dated $stamp, no other time; ASLR and DEP kept by strip"
fi

# 2. The tests built for Windows.
ctest --test-dir "$windows" --output-on-failure --no-tests=error -j "$njobs" >"$out/ctest.log" 2>&1 ||
  { cat "$out/ctest.log"; fail "tests built for Windows"; }
note "$(grep -E 'tests passed' "$out/ctest.log")"
grep -E '^(stress|soak): ' "$windows/Testing/Temporary/LastTest.log" | sed 's/^/windows:   /'

# 3. Replays. One table: a name, the folder to run in (so that messages name the same
# relative files on both), pellux-sim's arguments. The golden replays' table
# (tests/replays/replays.txt: long sessions from key files, 20,000 autopilot ticks, a run
# across the tick counter's wrap), every key file the fuzzers start from (broken ones too:
# the same message and status), and an hour of the autopilot.
dump=full
cases=(
  # The soak of pellux-sim.exe: an hour of play, the autopilot's first hit at tick 65,824
  # (target 1,037), then the game-over screen to the end. First, as the longest.
  "autopilot-hour|.|--ticks 120000 --autopilot"
)
while read -r name args; do
  cases+=("$name|tests/replays|$args --dump $dump")
done < <(grep -E '^[a-z]' tests/replays/replays.txt)
for keys in fuzz/corpus/fuzz_keyfile/*.keys; do
  cases+=("$(basename "$keys" .keys)|$(dirname "$keys")|--ticks 3000 --keys $(basename "$keys") --dump $dump")
done
# A folder where the key file should be: the same refusal.
cases+=("keys-folder|tests|--keys replays")
[ ${#cases[@]} -gt 5 ] || fail "the table of replays is missing its cases"
# run_case NAME DIR BUILD PROGRAM ARGS...: hashes stdout, keeps stderr and the status.
run_case() {
  local name=$1 dir=$2 build=$3
  shift 3
  (cd "$dir" && "$@" 2>"$out/$name.$build.stderr" | sha256sum >"$out/$name.$build.stdout"
   echo "${PIPESTATUS[0]}" >"$out/$name.$build.status")
}
# As many runs at once as there are jobs: the table has hundreds of cases, and a run under
# Wine holds some 20 MB. A case's status is in its files, not in wait's. In a subshell, so
# that its jobs are the runs alone, not the X server and window manager started above.
limit=$((njobs > 2 ? njobs : 2))
(
  for entry in "${cases[@]}"; do
    IFS='|' read -r name dir args <<<"$entry"
    read -r -a argv <<<"$args"
    for build in linux windows; do
      while [ "$(jobs -rp | wc -l)" -ge "$limit" ]; do wait -n; done
      if [ "$build" = linux ]; then
        run_case "$name" "$dir" linux "$sim_linux" "${argv[@]}" &
      else
        run_case "$name" "$dir" windows "$wine_run" "$sim_windows" "${argv[@]}" &
      fi
    done
  done
  wait
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name _ args <<<"$entry"
  for part in stdout stderr status; do
    cmp -s "$out/$name.linux.$part" "$out/$name.windows.$part" ||
      fail "replay $name ($args): the $part differs (see $out/$name.*)"
  done
  note "replay $name ($args): the same output, messages and status ($(cat "$out/$name.linux.status"))"
done

# The game's refusals, made before any window opens: pellux.exe and the Linux pellux give
# the same line (less the carriage return of Windows's text mode) and the same status for
# each bad option and bad file, and neither leaves a file behind.
msgs=$out/messages
mkdir -p "$msgs/folder"
printf '0 down RETURN\n3 sideways RETURN\n' >"$msgs/bad.keys"
: >"$msgs/empty.keys"
refusals=(
  "--bogus"
  "--scale 9"
  "--record a.keys --replay b.keys"
  "--help=me"
  "--replay missing.keys"
  "--replay bad.keys"
  "--replay empty.keys"
  "--replay folder"
  "--record folder"
)
before=$(ls -A "$msgs")
for args in "${refusals[@]}"; do
  read -r -a argv <<<"$args"
  (cd "$msgs" && "$linux/pellux" "${argv[@]}" >/dev/null 2>"$out/refusal.linux"; echo $? >"$out/refusal.linux.status")
  (cd "$msgs" && "$wine_run" "$windows/pellux.exe" "${argv[@]}" >/dev/null 2>"$out/refusal.stderr"
   echo $? >"$out/refusal.windows.status")
  tr -d '\r' <"$out/refusal.stderr" >"$out/refusal.windows"
  [ -s "$out/refusal.linux" ] || fail "pellux $args: no message"
  cmp -s "$out/refusal.linux" "$out/refusal.windows" ||
    fail "pellux.exe $args: says '$(cat "$out/refusal.windows")', the Linux game '$(cat "$out/refusal.linux")'"
  cmp -s "$out/refusal.linux.status" "$out/refusal.windows.status" ||
    fail "pellux.exe $args: exit status $(cat "$out/refusal.windows.status"), not $(cat "$out/refusal.linux.status")"
  [ "$(ls -A "$msgs")" = "$before" ] || fail "pellux $args: left files behind: $(ls -A "$msgs" | tr '\n' ' ')"
done
note "pellux.exe: the same messages and status as the Linux game on ${#refusals[@]} refusals"
# A name the ANSI code page cannot hold arrives with '?' or a look-alike in its place ('ł'
# as 'l', the name of another file): both programs refuse it, and the file of the
# look-alike name is neither replaced nor read.
printf '0 down RETURN\n' >"$msgs/zloto.keys"
for args in "pellux.exe --record" "pellux-sim.exe --keys"; do
  read -r exe option <<<"$args"
  (cd "$msgs" && timeout 60 "$wine_run" "$windows/$exe" "$option" "złoto.keys" >"$out/lost.stdout" 2>"$out/lost.stderr"
   echo $? >"$out/lost.status")
  err=$(tr -d '\r' <"$out/lost.stderr")
  [ "$(cat "$out/lost.status")" = 2 ] && [ ! -s "$out/lost.stdout" ] &&
    [ "${err#"${exe%.exe}: 'z?oto.keys': has characters outside this system's code page ("}" != "$err" ] ||
    fail "$exe $option złoto.keys: exit status $(cat "$out/lost.status"), stderr '$err'"
  [ "$(cat "$msgs/zloto.keys")" = "0 down RETURN" ] || fail "$exe $option złoto.keys: zloto.keys was replaced"
done
rm "$msgs/zloto.keys"
[ "$(ls -A "$msgs")" = "$before" ] || fail "a name outside the code page left files behind: $(ls -A "$msgs" | tr '\n' ' ')"
note "pellux.exe and pellux-sim.exe refuse a name outside the code page"
# A message naming a file, on a console: the name as the player typed it, not its bytes
# read in the console's own code page ("cœur é.keys" as "c£ur Θ.keys"). Wine gives a
# program started on a terminal a console; script(1) makes the terminal.
if command -v script >/dev/null; then
  for args in "pellux.exe --replay" "pellux-sim.exe --keys"; do
    read -r exe option <<<"$args"
    shown=$(cd "$msgs" && LC_ALL=C.UTF-8 timeout 60 script -qec "'$wine_run' '$windows/$exe' $option 'cœur é.keys'" /dev/null |
      sed 's/\x1b\[[?0-9;]*[a-zA-Z]//g' | tr -d '\r')
    [[ $shown == *"cœur é.keys: cannot open: No such file or directory"* ]] ||
      fail "$exe $option 'cœur é.keys': on a console the message reads '$shown'"
  done
  note "on a console, a message shows a file's name as typed"
fi

# 4. Frames: a game that starts at tick 20 and is lost standing still, so that the ready
# screen, play and the game-over screen are all among them. pellux-sim.exe is given its
# folder with a backslash, as a Windows user would write it.
printf '20 down RETURN\n' >"$out/still.keys"
frame_args=(--ticks 300 --keys still.keys --every 10)
(cd "$out" && "$sim_linux" "${frame_args[@]}" --frames frames-linux >/dev/null) || fail "Linux frames"
(cd "$out" && "$wine_run" "$sim_windows" "${frame_args[@]}" --frames '.\frames-windows' >/dev/null) ||
  fail "Windows frames"
frames=0 text=0
for frame in "$out"/frames-linux/*.png; do
  name=$(basename "$frame")
  [ -f "$out/frames-windows/$name" ] || fail "pellux-sim.exe wrote no $name"
  verdict=$("$linux/tests/windows/frame_compare" "$frame" "$out/frames-windows/$name") ||
    fail "frame $name: $verdict"
  frames=$((frames + 1))
  [ "$verdict" = same ] || text=$((text + 1))
done
[ "$frames" -eq 30 ] || fail "$frames frames, not 30"
[ "$(ls "$out/frames-windows" | wc -l)" -eq 30 ] || fail "pellux-sim.exe wrote other files"
note "frames: $frames equal outside the texts; in $text of them the texts' pixels differ, and only by the text"

# 5. The game window under Wine, played as on Linux. Wine's desktop process keeps the
# display it started with, so the server and its processes go first: the game's start
# brings them up again on the e2e test's own X server.
"$wineserver" -k 2>/dev/null
"$wineserver" -w 2>/dev/null
kill "$wm_pid" "$xvfb_pid" 2>/dev/null
wm_pid= xvfb_pid=
# Each path single-quoted for sh, so that no character of the checkout's path is expanded.
sh_quote() { printf "'%s'" "$(printf %s "$1" | sed "s/'/'\\\\''/g")"; }
printf '#!/bin/sh\nexec %s %s "$@"\n' "$(sh_quote "$wine_run")" "$(sh_quote "$windows/pellux.exe")" >"$out/pellux-wine"
chmod +x "$out/pellux-wine"
tests/e2e/play_e2e.sh "$out/pellux-wine" "$linux/tests/e2e/png_probe" "$out/e2e" | sed 's/^/windows: /'
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "pellux.exe under Wine"
"$wineserver" -k 2>/dev/null
"$wineserver" -w 2>/dev/null
tests/windows/focus.sh "$out/pellux-wine" "$sim_linux" "$out/focus" | sed 's/^/windows: /'
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "pellux.exe under Wine: the focus lost with a key held"

# 6. pellux.exe at --scale 2, PELLUX_SCALE=3 and the screen's DPI, in an X server of its
# own again.
"$wineserver" -k 2>/dev/null
"$wineserver" -w 2>/dev/null
tests/windows/scale.sh "$out/pellux-wine" "$out/scale" | sed 's/^/windows: /'
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "pellux.exe scaled under Wine"
note "PASS"
