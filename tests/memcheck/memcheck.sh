#!/usr/bin/env bash
# Runs a program under valgrind's memcheck with the project's settings: any read of memory
# never written (with where that memory came from), any access outside a block, any block
# lost at exit. The reports go to standard error, and any report makes the exit status 99.
# tests/valgrind.supp holds what is known in the system's libraries.
#
#   tests/memcheck/memcheck.sh PROGRAM [ARGS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec valgrind --quiet --tool=memcheck --track-origins=yes --leak-check=full --num-callers=40 \
  --error-exitcode=99 --suppressions="$here/../valgrind.supp" "$@"
