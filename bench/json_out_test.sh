#!/usr/bin/env bash
# pellux-bench's result files: a measurement whose results cannot be written fails,
# naming the file, instead of leaving a cut file that scripts/bench takes for a result.
#
#   json_out_test.sh PELLUX_BENCH OUT
set -uo pipefail
bench=$1 out=$2
rm -rf "$out" && mkdir -p "$out" || { echo "json_out: cannot make $out" >&2; exit 1; }
[ -w /dev/full ] || { echo "json_out: no /dev/full here; skipped"; exit 0; }

failed=0
fail() { echo "json_out: FAIL: $*" >&2; failed=1; }

# An older run's results are replaced, not added to.
echo '{"stale": 1}' >"$out/timers.json"
"$bench" --timers --seconds 0.5 --json "$out/timers.json" >/dev/null 2>"$out/err"
status=$?
[ $status -eq 0 ] || fail "--json to a file: status $status, stderr '$(cat "$out/err")'"
[ "$(tail -c 2 "$out/timers.json" | head -c 1)" = "}" ] || fail "--json to a file: not a whole object"
! grep -q stale "$out/timers.json" || fail "--json to a file: the older results are still in it"

# A file that cannot be written whole, and one that cannot be made.
for json in /dev/full "$out/no-such-folder/timers.json"; do
  "$bench" --timers --seconds 0.5 --json "$json" >/dev/null 2>"$out/err"
  status=$?
  [ $status -eq 1 ] || fail "--json $json: status $status, not 1"
  grep -q "^$json: " "$out/err" || fail "--json $json: stderr '$(cat "$out/err")' does not name the file"
done

[ $failed -eq 0 ] && echo "json_out: results are written whole, or the run fails"
exit $failed
