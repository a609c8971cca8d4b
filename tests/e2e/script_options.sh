#!/usr/bin/env bash
# The scripts that take options refuse any other before they install, build or measure
# anything: one line naming the option, exit status 2. The tools they would reach first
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
scripts/bench|--help|bench: unknown option --help (scripts/bench [--quick])
scripts/test|--quik|scripts/test: unknown option --quik (--quick, --no-windows)
CASES
[ $failed -eq 0 ] && echo "script options: every bad option refused before anything ran"
exit $failed
