#!/usr/bin/env bash
# pellux's command line as a player types it, with no display at all: --help and
# --version answer without touching one, and a bad option is one line and exit 2.
#   command_line.sh PELLUX
set -u
pellux=$1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# run EXPECTED_STATUS STDOUT_START STDERR ARGS...: STDOUT_START is what stdout begins
# with; STDERR is the whole of stderr (one line) or empty for none.
run() {
  local want_status=$1 want_out=$2 want_err=$3
  shift 3
  local out err status
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u PELLUX_SCALE "$pellux" "$@" 2>"$tmp/err")
  status=$?
  err=$(cat "$tmp/err")
  local what="pellux $*"
  [ "$status" -eq "$want_status" ] || fail "$what: exit status $status, not $want_status"
  [ "${out#"$want_out"}" != "$out" ] || [ -z "$want_out$out" ] || fail "$what: stdout starts '${out:0:60}'"
  [ "$err" = "$want_err" ] || fail "$what: stderr is '$err', not '$want_err'"
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

run 0 "Usage: pellux [--scale N]" "" --help
run 0 "pellux 1.0.0" "" --version
run 2 "" "pellux: unknown option '--bogus' (pellux --help lists them)" --bogus
run 2 "" "pellux: unknown option '--bogus arg' (pellux --help lists them)" "--bogus arg"
run 2 "" "pellux: unexpected argument 'C:\\my \"keys\\' (pellux takes options only)" 'C:\my "keys\'
run 2 "" "pellux: unexpected argument '' (pellux takes options only)" ""
run 2 "" "pellux: --scale: '9' is not a whole number from 1 to 8" --scale 9
run 2 "" "pellux: --scale: '2 ' is not a whole number from 1 to 8" --scale "2 "
run 2 "" "pellux: --record and --replay cannot be used together" --record a.keys --replay b.keys
run 2 "" "pellux: --help takes no value" --help=me

# The version names the build's commit when git tracks the sources (not when they are a
# tarball's, unpacked inside some other checkout).
if git -C "$(dirname "$0")/../.." ls-files --error-unmatch CMakeLists.txt >/dev/null 2>&1; then
  version=$("$pellux" --version)
  case "$version" in
    "pellux 1.0.0 (commit "*")") ;;
    *) fail "--version in a git checkout is '$version'" ;;
  esac
fi
# A bad PELLUX_SCALE is refused like a bad --scale.
err=$(env -u DISPLAY -u WAYLAND_DISPLAY PELLUX_SCALE=big "$pellux" 2>&1 >/dev/null)
[ $? -eq 2 ] && [ "$err" = "pellux: PELLUX_SCALE: 'big' is not a whole number from 1 to 8" ] ||
  fail "PELLUX_SCALE=big: '$err'"
# Help that cannot be written is a failure, not a silent success.
if [ -w /dev/full ]; then
  "$pellux" --help >/dev/full 2>"$tmp/err"
  status=$?
  [ "$status" -eq 1 ] || fail "--help >/dev/full: exit status $status, not 1"
  [ "$(cat "$tmp/err")" = "pellux: cannot write to the standard output" ] || fail "--help >/dev/full: '$(cat "$tmp/err")'"
fi
[ $failed -eq 0 ] && echo "command line: every case answered as expected"
exit $failed
