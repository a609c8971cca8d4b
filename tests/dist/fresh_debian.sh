#!/usr/bin/env bash
# The README's promise checked on a machine that has nothing else: a minimal Debian root
# made by debootstrap, the repository's committed state (HEAD) cloned into it, and there,
# as root, the two commands as a new player types them. First `scripts/play --version`,
# which installs what is missing, builds the game and runs it (the version needs no
# display); then `scripts/test`, every stage, whose second stage has scripts/play open
# the game's window under its own X server and close it with Alt+F4.
#
#   sudo tests/dist/fresh_debian.sh DIR [SUITE [MIRROR]]
#     DIR     a new or empty folder for the root (it needs some 8 GB; remove it after)
#     SUITE   the Debian release, bookworm by default
#     MIRROR  http://deb.debian.org/debian by default
#
# Needs root, debootstrap and a Debian mirror; takes some 20 minutes. Not part of
# scripts/test, which it runs. The logs, play.log and test.log, are in the home folder
# of the root's superuser, beside the clone.
set -euo pipefail
[ $# -ge 1 ] && [ $# -le 3 ] || { sed -n 's/^#   //p' "$0" >&2; exit 2; }
suite=${2:-bookworm}
mirror=${3:-http://deb.debian.org/debian}
fail() { echo "fresh: FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root (debootstrap and chroot need it)"
command -v debootstrap >/dev/null || fail "debootstrap is missing (apt-get install debootstrap)"
if [ -e "$1" ] && [ -n "$(ls -A "$1")" ]; then fail "$1 is not empty"; fi
mkdir -p "$1"
root=$(cd "$1" && pwd)
cd "$(dirname "$0")/../.."
mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -R "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"; done
}
trap cleanup EXIT

echo "fresh: debootstrap $suite into $root"
debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
  fail "debootstrap failed (see $root.debootstrap.log)"
home=$root/root  # the superuser's home inside the new root
mv "$root.debootstrap.log" "$home/debootstrap.log"
git clone -q . "$home/pellux" || fail "cannot clone the repository into $root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc" || fail "cannot mount /proc in $root"
mounted+=("$root/proc")
mount -t sysfs sysfs "$root/sys" || fail "cannot mount /sys in $root"
mounted+=("$root/sys")
mount --rbind /dev "$root/dev" || fail "cannot mount /dev in $root"
mounted+=("$root/dev")

# What a new player's shell holds: no display, no build tools' settings of this machine.
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd ~/pellux && $1"
}
echo "fresh: scripts/play --version (log: $home/play.log)"
in_root "scripts/play --version" >"$home/play.log" 2>&1 || fail "scripts/play failed; the end of its log:
$(tail -n 15 "$home/play.log")"
tail -n 1 "$home/play.log"
echo "fresh: scripts/test (log: $home/test.log)"
in_root "scripts/test" >"$home/test.log" 2>&1 || fail "scripts/test failed; the end of its log:
$(tail -n 15 "$home/test.log")"
echo "fresh: on a fresh $suite root, scripts/play built and ran the game, and scripts/test passed every stage"
