#!/usr/bin/env bash
# The scripts that take options refuse any other before they install, build or measure
# anything: one line naming the option, exit status 2; each answers --help with what it
# does. scripts/deps refuses what it cannot
# install in one line too, exit status 1. The tools they would reach first
# are stubs here, so a script that takes a bad option for a run fails fast instead of
# starting one.
#   script_options.sh OUT
set -u
cd "$(dirname "$0")/../.."
out=$1
failed=0
fail() { echo "FAIL: $*"; failed=1; }
rm -rf "$out" && mkdir -p "$out/bin" || exit 1
for tool in cmake apt-get sudo; do
  printf '#!/bin/sh\necho "stub %s $*: reached" >&2\nexit 99\n' "$tool" >"$out/bin/$tool"
  chmod +x "$out/bin/$tool"
done

# case SCRIPT|ARGUMENT|STDERR
while IFS='|' read -r script arg want; do
  err=$(PATH="$out/bin:$PATH" "$script" "$arg" 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq 2 ] && [ "$err" = "$want" ] || fail "$script $arg: exit status $status, stderr '$err'"
done <<'CASES'
scripts/bench|--quik|bench: unknown option --quik (scripts/bench [--quick])
scripts/test|--quik|scripts/test: unknown option --quik (--quick, --no-windows)
CASES

# -h and --help: the script's own comment on standard output, exit status 0, and nothing
# installed, built or run (scripts/play's --help is the game's, and builds it first).
for script in bench bench-compare build build-windows configure deps package source-date test; do
  first=$(sed -n '2s/^# //p' "scripts/$script")
  for arg in -h --help; do
    text=$(PATH="$out/bin:$PATH" "scripts/$script" "$arg" 2>"$out/err")
    status=$?
    [ "$status" -eq 0 ] && [ ! -s "$out/err" ] && [ "$(head -n 1 <<<"$text")" = "$first" ] ||
      fail "scripts/$script $arg: exit status $status, stdout '$(head -n 1 <<<"$text")', stderr '$(cat "$out/err")'"
  done
done

# scripts/deps, which every script runs first: a package list that is not there, and
# packages missing where nothing may install them (not root, no sudo). PATH holds only
# what the script needs, so no sudo of the machine's is found.
bare=$out/bare
mkdir -p "$bare"
for tool in bash dirname sed grep; do ln -sf "$(command -v "$tool")" "$bare/$tool"; done
printf '#!/bin/sh\necho 1000\n' >"$bare/id"
printf '#!/bin/sh\necho not-installed\n' >"$bare/dpkg-query"
chmod +x "$bare/id" "$bare/dpkg-query"
printf 'libfoo-dev\n' >"$out/one.txt"
# case ARGUMENT|STDERR
while IFS='|' read -r arg want; do
  err=$(PATH="$bare" scripts/deps "$arg" 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq 1 ] && [ "$err" = "$want" ] || fail "scripts/deps $arg: exit status $status, stderr '$err'"
done <<CASES
$out/none.txt|deps: $out/none.txt: no such package list
$out/one.txt|deps: libfoo-dev missing, and neither root nor sudo to install them: run scripts/deps as root
CASES
# A list named from another folder is read from there, as any path on a command line.
root=$PWD
err=$(cd "$out" && PATH="$bare" "$root/scripts/deps" one.txt 2>&1 >/dev/null)
[ "$err" = "deps: libfoo-dev missing, and neither root nor sudo to install them: run scripts/deps as root" ] ||
  fail "scripts/deps one.txt, from $out: stderr '$err'"
# scripts/source-date: the caller's SOURCE_DATE_EPOCH, else the changelog's date; a value
# that is no number of seconds is refused.
got=$(SOURCE_DATE_EPOCH=1234567890 scripts/source-date 2>&1)
[ "$got" = 1234567890 ] || fail "scripts/source-date with SOURCE_DATE_EPOCH=1234567890: '$got'"
got=$(env -u SOURCE_DATE_EPOCH scripts/source-date 2>&1)
[[ $got =~ ^[0-9]+$ ]] || fail "scripts/source-date without SOURCE_DATE_EPOCH: '$got'"
err=$(SOURCE_DATE_EPOCH=yesterday scripts/source-date 2>&1 >/dev/null)
status=$?
[ "$status" -eq 1 ] && [ "$err" = "source-date: SOURCE_DATE_EPOCH is 'yesterday', not a whole number of seconds" ] ||
  fail "scripts/source-date with SOURCE_DATE_EPOCH=yesterday: exit status $status, stderr '$err'"
[ $failed -eq 0 ] &&
  echo "script options: every bad option and every set-up that cannot install refused before anything ran;" \
    "--help answered"
exit $failed
