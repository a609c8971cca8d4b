#!/usr/bin/env bash
# Without a face that has Hangul the program says so once on stderr and draws on with
# what there is: pellux-sim under fontconfig configurations of the test's own.
#   no_korean_font.sh PELLUX_SIM OUT
set -uo pipefail
sim=$1 out=$2
rm -rf "$out"
mkdir -p "$out/empty"
out=$(cd "$out" && pwd)
failed=0
fail() { echo "FAIL: $*"; failed=1; }
warning="pellux-sim: no Korean font found; install fonts-baekmuk or fonts-nanum"

# config NAME DIR: a configuration whose only fonts are those in DIR.
config() {
  cat >"$out/$1.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><dir>$2</dir><cachedir>$out/cache</cachedir></fontconfig>
CONF
}
config none "$out/empty"
# A face of the system's without Hangul, alone in a folder of its own.
mkdir -p "$out/latin"
latin=$(comm -23 <(fc-list : file | sed 's/: *$//' | sort) <(fc-list :lang=ko file | sed 's/: *$//' | sort) |
  grep -E '\.(ttf|otf)$' | head -n 1)
[ -n "$latin" ] && ln -sf "$latin" "$out/latin/"
config latin "$out/latin"

"$sim" --ticks 5 >"$out/normal.txt" 2>"$out/normal.err" || fail "the normal run failed"
[ -s "$out/normal.err" ] && fail "the normal run complained: $(cat "$out/normal.err")"

for name in none latin; do
  [ "$name" = latin ] && [ -z "$latin" ] && { echo "no face without Hangul here; $name skipped"; continue; }
  rm -rf "$out/frames-$name"
  FONTCONFIG_FILE="$out/$name.conf" "$sim" --ticks 5 --frames "$out/frames-$name" --every 1 \
    >"$out/$name.txt" 2>"$out/$name.err"
  status=$?
  [ "$status" -eq 0 ] || fail "$name: exit status $status"
  [ "$(cat "$out/$name.err")" = "$warning" ] || fail "$name: stderr was '$(cat "$out/$name.err")', not the warning once"
  cmp -s "$out/normal.txt" "$out/$name.txt" || fail "$name: the game's state differs from the normal run"
  [ "$(find "$out/frames-$name" -name 'frame-*.png' | wc -l)" -eq 5 ] || fail "$name: not every frame was drawn"
done
[ $failed -eq 0 ] && echo "no Korean font: warned once, drew on"
exit $failed
