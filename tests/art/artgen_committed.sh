#!/usr/bin/env bash
# Runs pellux-artgen into an empty tree and compares every file it writes with the
# committed one, and every committed desktop icon with what it writes.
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
for icon in "$source"/dist/icons/*; do
  [ -f "$out/dist/icons/${icon##*/}" ] || fail "dist/icons/${icon##*/} is not made by pellux-artgen"
done
echo "artgen: the $written committed pictures are pellux-artgen's output"
