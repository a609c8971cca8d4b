#!/usr/bin/env bash
# Plays one golden replay and compares it with its NAME.golden, or writes that file anew.
#
#   tests/replays/replay.sh check PELLUX_SIM NAME
#   tests/replays/replay.sh bless PELLUX_SIM [NAME ...]     every replay when no NAME
#
# The full dump (hundreds of megabytes for the autopilot) is never stored: it is hashed
# as it streams, and only its last summary line (the last "t=" line) is kept.
set -euo pipefail
# pellux-sim writes UTF-8 whatever the locale; grep and sed read it as bytes.
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)

usage() {
  echo "usage: $0 check PELLUX_SIM NAME | bless PELLUX_SIM [NAME ...]" >&2
  exit 2
}
[ $# -ge 2 ] || usage
mode=$1 sim=$2
shift 2
[ "$mode" = check ] && [ $# -ne 1 ] && usage
[ "$mode" = check ] || [ "$mode" = bless ] || usage
[ -x "$sim" ] || { echo "replay: $sim: not an executable" >&2; exit 2; }
sim=$(cd "$(dirname "$sim")" && pwd)/$(basename "$sim")  # the replays run in this folder

# The options of replay $1 from replays.txt, in the array $options.
options_of() {
  local line
  line=$(awk -v name="$1" '$1 == name { $1 = ""; print; found = 1 } END { exit !found }' \
    <(sed 's/#.*//' "$here/replays.txt")) || { echo "replay $1: not in replays.txt" >&2; exit 2; }
  read -ra options <<<"$line"
}

# Runs replay $1; sets $sha and $last.
play() {
  local name=$1 tmp status
  options_of "$name"
  tmp=$(mktemp -d)
  mkfifo "$tmp/dump"
  sha256sum <"$tmp/dump" >"$tmp/sha" &
  local hasher=$!
  # Key file names are relative to this folder.
  set +e
  (cd "$here" && "$sim" "${options[@]}" --dump full 2>"$tmp/err") | tee "$tmp/dump" | grep '^t=' | tail -n 1 >"$tmp/last"
  status=${PIPESTATUS[0]}
  set -e
  wait "$hasher"
  sha=$(cut -d' ' -f1 "$tmp/sha")
  last=$(cat "$tmp/last")
  local err
  err=$(grep -v '^pellux-sim: autopilot: ' "$tmp/err" || true)
  rm -rf "$tmp"
  if [ "$status" -ne 0 ] || [ -n "$err" ]; then
    echo "replay $name: pellux-sim failed (status $status): $err" >&2
    exit 1
  fi
}

if [ "$mode" = bless ]; then
  names=("$@")
  [ ${#names[@]} -gt 0 ] || mapfile -t names < <(sed 's/#.*//' "$here/replays.txt" | awk 'NF { print $1 }')
  for name in "${names[@]}"; do
    play "$name"
    printf 'sha256 %s\nlast %s\n' "$sha" "$last" >"$here/$name.golden"
    echo "replay $name: blessed ($sha)"
  done
  exit 0
fi

name=$1
options_of "$name"
golden="$here/$name.golden"
[ -f "$golden" ] || { echo "replay $name: $golden is missing (bless it)" >&2; exit 1; }
want_sha=$(sed -n 's/^sha256 //p' "$golden")
want_last=$(sed -n 's/^last //p' "$golden")
play "$name"
if [ "$sha" = "$want_sha" ] && [ "$last" = "$want_last" ]; then
  echo "replay $name: as blessed"
  exit 0
fi
echo "replay $name: the game's behaviour changed" >&2
[ "$last" = "$want_last" ] || printf '  last summary line\n    blessed: %s\n    now:     %s\n' "$want_last" "$last" >&2
[ "$sha" = "$want_sha" ] || printf '  sha256 of the full dump\n    blessed: %s\n    now:     %s\n' "$want_sha" "$sha" >&2
echo "  (a change meant to alter play: re-bless, see tests/replays/README.md)" >&2
exit 1
