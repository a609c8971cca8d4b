#!/usr/bin/env bash
# The private X server of the end-to-end tests keeps running as it was when a client
# leaves. By default an X server starts over once its last client has gone and drops
# whoever connects meanwhile; the window lookups of the tests, each a client that comes
# and goes, then cost the game its connection now and then.
#
# A property set on the root window by one client must still be there for the next: a
# server that starts over has a new root window without it.
#
#   xvfb_keeps_state.sh OUT
set -uo pipefail
out=$1
mkdir -p "$out"

fail() { echo "xvfb: FAIL: $*" >&2; exit 1; }

. "$(dirname "$0")/xvfb.sh"
need_tools Xvfb xprop
start_xvfb
stop_at_exit

xprop -root -f PELLUX_PROBE 8s -set PELLUX_PROBE kept || fail "cannot set a property on the root window"
seen=$(xprop -root PELLUX_PROBE 2>&1) || fail "the next client could not connect: $seen"
[ "$seen" = 'PELLUX_PROBE(STRING) = "kept"' ] || fail "the server started over when its client left: $seen"
echo "xvfb: PASS (the root window kept its property after its client left)"
