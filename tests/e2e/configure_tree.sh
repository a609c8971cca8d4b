#!/usr/bin/env bash
# scripts/configure, which every script configures its build tree with: a tree made for
# another source folder (the checkout moved or copied) is made anew when it is a tree of
# this project inside this checkout, and refused, untouched, anywhere else; a relative
# tree is the caller's folder's. cmake is a
# stub that logs its arguments, so no case configures anything.
#   configure_tree.sh OUT   (OUT inside the checkout, as the build trees are)
set -u
cd "$(dirname "$0")/../.."
checkout=$(pwd -P)
out=$1
failed=0
fail() { echo "FAIL: $*"; failed=1; }
rm -rf "$out" && mkdir -p "$out/bin" || exit 1
out=$(realpath "$out")
[ "${out#"$checkout"/}" != "$out" ] || { echo "configure_tree: $out is not inside $checkout: skipped"; exit 77; }
printf '#!/bin/sh\necho "$*" >>"%s/cmake.log"\n' "$out" >"$out/bin/cmake"
chmod +x "$out/bin/cmake"
outside=$(mktemp -d)
trap 'rm -rf "$outside"' EXIT
ln -s "$checkout" "$out/link"

# A tree with a cache made for SOURCES by PROJECT, and a file of its own.
tree() {
  mkdir -p "$1" && printf 'CMAKE_PROJECT_NAME:STATIC=%s\nCMAKE_HOME_DIRECTORY:INTERNAL=%s\n' "$3" "$2" >"$1/CMakeCache.txt" &&
    : >"$1/own-file"
}

# case NAME|TREE|MADE FOR|PROJECT|STATUS|KEPT (the tree's own file stays)|STDERR
while IFS='|' read -r name dir made_for project want_status kept want_err; do
  rm -f "$out/cmake.log"
  [ "$made_for" = - ] || tree "$dir" "$made_for" "$project"
  err=$(PATH="$out/bin:$PATH" scripts/configure "$dir" -DX=1 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq "$want_status" ] && [ "$err" = "$want_err" ] || fail "$name: exit status $status, stderr '$err'"
  if [ "$kept" = yes ]; then [ -f "$dir/own-file" ] || fail "$name: the tree's own file is gone"; fi
  if [ "$kept" = no ]; then [ ! -e "$dir/own-file" ] || fail "$name: the old tree is still there"; fi
  if [ "$want_status" -eq 0 ]; then
    [ "$(cat "$out/cmake.log" 2>/dev/null)" = "-S . -B $dir -DX=1" ] || fail "$name: cmake was not run as asked"
  else
    [ ! -e "$out/cmake.log" ] || fail "$name: cmake was run"
  fi
done <<CASES
no tree yet|$out/new|-|-|0|-|
made for this checkout|$out/current|$checkout|pellux|0|yes|
made for it through a symbolic link|$out/linked|$out/link|pellux|0|yes|
the checkout moved|$out/moved|/nonexistent/pellux|pellux|0|no|configure: $out/moved was configured for the sources in /nonexistent/pellux (this checkout moved or was copied): making it anew
outside the checkout|$outside/tree|/nonexistent/pellux|pellux|1|yes|configure: $outside/tree was configured for the sources in /nonexistent/pellux, not these; remove it or give another folder
another project's tree|$out/other|/nonexistent/other|other|1|yes|configure: $out/other was configured for the sources in /nonexistent/other, not these; remove it or give another folder
CASES
# A relative DIR is taken from the caller's folder, as any path on a command line, by
# scripts/configure and by scripts/build, which passes it on.
for script in configure build; do
  rm -f "$out/cmake.log"
  (cd "$outside" && PATH="$out/bin:$PATH" "$checkout/scripts/$script" rel -DX=1) >/dev/null 2>&1 ||
    fail "scripts/$script rel, from $outside: exit status $?"
  case $(head -n 1 "$out/cmake.log" 2>/dev/null) in
    "-S . -B $outside/rel "*) ;;
    *) fail "scripts/$script rel, from $outside: cmake $(head -n 1 "$out/cmake.log" 2>/dev/null)" ;;
  esac
done
[ $failed -eq 0 ] &&
  echo "configure: trees of a moved checkout made anew, every other tree of other sources refused untouched;" \
    "a relative tree taken from the caller's folder"
exit $failed
