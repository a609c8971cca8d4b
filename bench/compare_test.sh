#!/usr/bin/env bash
# scripts/bench-compare over stand-in pellux-bench programs: the medians (of an even
# number of runs too), least and greatest per tree and benchmark, units made
# microseconds; a failing run, a benchmark that stopped with an error and a filter that
# matches nothing reported.
#
#   compare_test.sh SOURCE_DIR OUT
set -uo pipefail
src=$1 out=$2
rm -rf "$out" && mkdir -p "$out/a" "$out/b" "$out/c" || { echo "compare: cannot make $out" >&2; exit 1; }

failed=0
fail() { echo "compare: FAIL: $*" >&2; failed=1; }

# Each stand-in gives its tree's next time from a list on each run, in the unit given.
stand_in() {  # DIR UNIT TIMES...
  local dir=$1 unit=$2
  shift 2
  printf '%s\n' "$@" >"$dir/times"
  cat >"$dir/pellux-bench" <<STANDIN
#!/usr/bin/env bash
dir=\$(dirname "\$0")
n=\$(cat "\$dir/count" 2>/dev/null || echo 0)
echo \$((n + 1)) >"\$dir/count"
t=\$(sed -n "\$((n / 2 + 1))p" "\$dir/times")
echo 'name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,error_occurred,error_message,"allocs"'
case \$1 in
  --benchmark_filter=BM_Fast) echo "\"BM_Fast/50\",100,\$t,\$t,$unit,,,,,,0" ;;
  --benchmark_filter=BM_Slow) echo "\"BM_Slow/manual_time\",60,\$((t * 2)),1,$unit,,,,,,0" ;;
  --benchmark_filter=BM_Broken) echo '"BM_Broken",0,0,0,ns,,,,true,"no window",0' ;;
esac
STANDIN
  chmod +x "$dir/pellux-bench"
}
stand_in "$out/a" us 30 10 20 40
stand_in "$out/b" ns 4000 2000 3000 5000
stand_in "$out/c" ms 3 1 2 4

# Four rounds: the median of an even count is the mean of the middle two.
"$src/scripts/bench-compare" --rounds 4 "$out/a" "$out/b" "$out/c" -- BM_Fast BM_Slow >"$out/table" 2>"$out/err" ||
  fail "status $?, stderr '$(cat "$out/err")'"
grep -qxF "| BM_Fast/50 | 25.00 (10.00 to 40.00) | 3.50 (2.00 to 5.00) | 2500.00 (1000.00 to 4000.00) |" \
  "$out/table" || fail "BM_Fast row: $(cat "$out/table")"
grep -qxF "| BM_Slow/manual_time | 50.00 (20.00 to 80.00) | 7.00 (4.00 to 10.00) | 5000.00 (2000.00 to 8000.00) |" \
  "$out/table" || fail "BM_Slow row: $(cat "$out/table")"

# A benchmark that stopped with an error, and a filter that matches nothing, are no result.
"$src/scripts/bench-compare" --rounds 1 "$out/a" -- BM_Fast BM_Broken >/dev/null 2>"$out/err"
[ $? -eq 1 ] && grep -qF 'BM_Broken did not run: "no window"' "$out/err" || fail "an error row: '$(cat "$out/err")'"
"$src/scripts/bench-compare" --rounds 1 "$out/a" -- BM_None >/dev/null 2>"$out/err"
[ $? -eq 1 ] && grep -qF "no benchmark matched BM_None" "$out/err" || fail "no match: '$(cat "$out/err")'"

# A tree without the program, and a run that fails after others passed, stop the
# comparison with a message.
"$src/scripts/bench-compare" --rounds 1 "$out/none" -- BM_Fast >/dev/null 2>"$out/err"
[ $? -eq 1 ] && grep -q "$out/none/pellux-bench: no such program" "$out/err" || fail "a missing tree: '$(cat "$out/err")'"
mv "$out/a/pellux-bench" "$out/a/works"
printf '#!/bin/sh\n[ "$1" = --benchmark_filter=BM_Slow ] || exec "$(dirname "$0")/works" "$@"\necho broken >&2\nexit 3\n' \
  >"$out/a/pellux-bench"
chmod +x "$out/a/pellux-bench"
"$src/scripts/bench-compare" --rounds 1 "$out/a" -- BM_Fast BM_Slow >/dev/null 2>"$out/err"
[ $? -eq 1 ] && grep -q broken "$out/err" || fail "a failing run: '$(cat "$out/err")'"
"$src/scripts/bench-compare" --rounds x "$out/a" -- BM_Fast >/dev/null 2>&1
[ $? -eq 2 ] || fail "--rounds x is not refused"

[ $failed -eq 0 ] && echo "compare: medians per tree and benchmark, failures reported"
exit $failed
