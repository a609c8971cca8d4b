#!/usr/bin/env bash
# Runs pellux-artgen into an empty tree and compares every file it writes with the
# committed one, and checks that it writes every committed resource picture and desktop
# icon; then into a tree where a picture cannot be written, which must fail the run.
#
#   artgen_committed.sh ARTGEN SOURCE_DIR OUT
set -uo pipefail
artgen=$1 source=$2 out=$3
fail() { echo "artgen: FAIL: $*" >&2; exit 1; }
rm -rf "$out" && mkdir -p "$out/res" "$out/docs" "$out/dist/icons" || fail "cannot make $out"
"$artgen" "$out" >"$out/artgen.log" 2>&1 || fail "pellux-artgen failed: $(cat "$out/artgen.log")"
written=0
while IFS= read -r file; do
  name=${file#"$out"/}
  cmp -s "$file" "$source/$name" ||
    fail "$name differs from pellux-artgen's output: run pellux-artgen on the source tree and commit the result"
  written=$((written + 1))
done < <(find "$out/res" "$out/docs" "$out/dist" -type f)
for picture in "$source"/res/*.bmp "$source"/res/*.ico "$source"/dist/icons/*; do
  name=${picture#"$source"/}
  [ -f "$out/$name" ] || fail "$name is not made by pellux-artgen"
done

# A picture that cannot be written fails the run, naming it.
bad=$out/unwritable
mkdir -p "$bad/res/ship.bmp.tmp" "$bad/docs" "$bad/dist/icons" || fail "cannot make $bad"
"$artgen" "$bad" >"$out/bad.log" 2>&1
status=$?
[ $status -eq 1 ] && grep -q "^pellux-artgen: $bad/res/ship.bmp: " "$out/bad.log" ||
  fail "a picture it cannot write: status $status, output '$(cat "$out/bad.log")'"
echo "artgen: the $written committed pictures are pellux-artgen's output; a picture it cannot write fails it"
