#!/usr/bin/env bash
# pellux-mathgen as HACKING runs it, redirected into the source tree: the committed
# tables are its output, and a run that cannot say what it should (an argument, a full
# disk) fails instead of leaving a file that passes for the tables.
#
#   mathgen.sh MATHGEN SOURCE_DIR OUT
set -uo pipefail
mathgen=$1 source=$2 out=$3
failed=0
fail() { echo "mathgen: FAIL: $*" >&2; failed=1; }
rm -rf "$out" && mkdir -p "$out" || { echo "mathgen: cannot make $out" >&2; exit 1; }

"$mathgen" >"$out/tables.cpp" 2>"$out/err"
status=$?
[ $status -eq 0 ] && [ ! -s "$out/err" ] || fail "a plain run: status $status, stderr '$(cat "$out/err")'"
cmp -s "$out/tables.cpp" "$source/platform/crt/math_tables.cpp" ||
  fail "platform/crt/math_tables.cpp differs from pellux-mathgen's output: run it as HACKING says and commit"

# case STATUS|FIRST LINE OF STDERR|STDOUT|ARGS: stdout is a file, or /dev/full.
while IFS='|' read -r want_status want_err stdout args; do
  [ "$stdout" = /dev/full ] && [ ! -w /dev/full ] && continue
  [ "$stdout" = file ] && stdout=$out/out.cpp
  rm -f "$out/out.cpp"
  # shellcheck disable=SC2086 # the arguments are words on purpose
  "$mathgen" $args >"$stdout" 2>"$out/err"
  status=$?
  what="pellux-mathgen $args >$stdout"
  [ $status -eq "$want_status" ] || fail "$what: status $status, not $want_status"
  [ "$(head -n 1 "$out/err")" = "$want_err" ] || fail "$what: stderr '$(cat "$out/err")'"
  [ ! -s "$out/out.cpp" ] || fail "$what: wrote $(wc -c <"$out/out.cpp") bytes"
done <<'CASES'
2|pellux-mathgen: takes no arguments, not '--help'|file|--help
2|pellux-mathgen: takes no arguments, not 'tables.cpp'|file|tables.cpp
1|pellux-mathgen: cannot write the standard output|/dev/full|
CASES
[ $failed -eq 0 ] && echo "mathgen: the committed tables are pellux-mathgen's output; bad runs fail"
exit $failed
