#!/usr/bin/env bash
# The installed game and its package, checked the way a distribution checks them: the
# desktop entry, the AppStream metainfo and both manual pages validate without a remark,
# lintian passes the .deb with no error or warning, hardening-check finds Debian's
# hardening in its programs and the build tree's, and the installed programs run: the
# game opens its window (whose WM_CLASS is the desktop entry's StartupWMClass) and
# closes with Alt+F4, and pellux-sim prints byte for byte what the build tree's does and
# plays the golden replays as blessed.
#
#   check_package.sh BUILD PACKAGE_TREE OUT
#     BUILD         the normal build tree (its pellux-sim is the reference)
#     PACKAGE_TREE  the tree scripts/package made the .deb in
#     OUT           a folder for the installed trees and the logs (emptied first)
#   Relative paths are taken from the source tree's root.
set -uo pipefail
cd "$(dirname "$0")/../.."
build=${1:?BUILD} tree=${2:?PACKAGE_TREE} out=${3:?OUT}
fail() { echo "package: FAIL: $*" >&2; exit 1; }
passed() { echo "package: $*"; }
. tests/e2e/xvfb.sh

rm -rf "$out" && mkdir -p "$out" && out=$(cd "$out" && pwd) || fail "cannot make $out"
debs=("$tree"/pellux_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one .deb in $tree (run scripts/package first)"
deb=${debs[0]}
root=$out/destdir
DESTDIR="$root" cmake --install "$tree" >"$out/install.log" 2>&1 || fail "cmake --install failed (see $out/install.log)"
usr=$root/usr
app=io.github.pellux.Pellux
desktop=$usr/share/applications/$app.desktop
metainfo=$usr/share/metainfo/$app.metainfo.xml

# The plain layout (GNUInstallDirs, as the build tree is configured): the programs in bin/.
plain=$out/plain
DESTDIR="$plain" cmake --install "$build" --prefix /usr >"$out/install-plain.log" 2>&1 ||
  fail "cmake --install $build failed (see $out/install-plain.log)"
for program in pellux pellux-sim; do
  [ -x "$plain/usr/bin/$program" ] || fail "cmake --install $build put no $program in /usr/bin"
  [ -x "$usr/games/$program" ] || fail "the games layout put no $program in /usr/games"
done
[ -e "$plain/usr/games" ] && fail "the plain layout made /usr/games"
[ -e "$usr/bin" ] && fail "the games layout made /usr/bin"
passed "cmake --install: the programs in /usr/bin, or in /usr/games with PELLUX_GAMES_LAYOUT"

# Silent validators: desktop-file-validate fails on any remark (a hint, a warning), so
# none can pile up unseen; appstreamcli on any above its pedantic level (it calls the
# reverse-DNS ID's capital letters pedantic, and the ID stays as it is published).
desktop-file-validate "$desktop" >"$out/desktop.log" 2>&1 || fail "desktop-file-validate: $(cat "$out/desktop.log")"
[ -s "$out/desktop.log" ] && fail "desktop-file-validate: $(cat "$out/desktop.log")"
passed "desktop-file-validate: $desktop"
appstreamcli validate --no-net --strict "$metainfo" >"$out/appstream.log" 2>&1 ||
  fail "appstreamcli validate: $(cat "$out/appstream.log")"
passed "appstreamcli validate --no-net --strict: $(grep -o 'Validation was successful.*' "$out/appstream.log")"

# The names that tie the files together: the icon the entry names exists at every
# size, and the metainfo launches this entry. The entry starts the game itself, in its
# window: no terminal opened beside it.
grep -qx 'Exec=pellux' "$desktop" && grep -qx 'Terminal=false' "$desktop" ||
  fail "the desktop entry does not start pellux without a terminal: $(grep -e '^Exec=' -e '^Terminal=' "$desktop" | paste -sd ' ')"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16 32 48 64 128 256; do
  png=$usr/share/icons/hicolor/${size}x$size/apps/$icon.png
  [ -f "$png" ] || fail "the desktop entry's icon $icon has no $size-pixel file"
  file "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not a $size x $size PNG"
done
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app.desktop"
provided=$(sed -n 's|^[[:space:]]*<binary>\(.*\)</binary>[[:space:]]*$|\1|p' "$metainfo")
[ -n "$provided" ] || fail "the metainfo provides no program"
for binary in $provided; do
  [ -x "$usr/games/$binary" ] || fail "the metainfo provides $binary, which the package does not install"
done
passed "the entry's icon $icon is installed at 16 to 256 pixels; the metainfo launches $app.desktop" \
  "and provides" $provided

# The manual pages as lintian renders them, at 80 columns.
for page in pellux pellux-sim; do
  file=$usr/share/man/man6/$page.6.gz
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" \
    >/dev/null 2>"$out/man-$page.log" || fail "man cannot render $file"
  [ -s "$out/man-$page.log" ] && fail "man --warnings $page.6: $(cat "$out/man-$page.log")"
  # Every option the program's --help names is in its page (which names others' too).
  options=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$usr/games/$page" --help 2>&1 |
    grep -o -- '--[a-z][a-z0-9-]*' | sort -u) || fail "$page --help names no option"
  documented=$(zcat "$file" | sed 's/\\-/-/g' | grep -o -- '--[a-z][a-z0-9-]*' | sort -u)
  undocumented=$(comm -23 <(echo "$options") <(echo "$documented") | paste -sd ' ')
  [ -z "$undocumented" ] || fail "$page.6 does not document $undocumented, which $page --help names"
done
passed "man --warnings renders pellux.6 and pellux-sim.6 without a warning; each documents every option of its --help"

# One release everywhere it is written down (lintian does not compare them).
version=$(dpkg-deb -f "$deb" Version)
changelog_version=$(zcat "$usr/share/doc/pellux/changelog.gz" | sed -n '1s/^pellux (\([^)]*\)).*/\1/p')
metainfo_version=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d '"' -f 2)
# pellux --version needs no display: it runs here before the X server starts.
game_version=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$usr/games/pellux" --version 2>&1 |
  sed -n '1s/^pellux \([^ ]*\).*/\1/p')
sim_version=$(timeout 10 "$usr/games/pellux-sim" --version 2>&1 | sed -n '1s/^pellux-sim \([^ ]*\).*/\1/p')
for found in "pellux --version:$game_version" "pellux-sim --version:$sim_version" "changelog:$changelog_version" \
    "metainfo:$metainfo_version" \
    "pellux.6:$(zcat "$usr/share/man/man6/pellux.6.gz" | sed -n 's/^\.TH .*"Pellux \([^"]*\)".*/\1/p')" \
    "pellux-sim.6:$(zcat "$usr/share/man/man6/pellux-sim.6.gz" | sed -n 's/^\.TH .*"Pellux \([^"]*\)".*/\1/p')"; do
  [ "${found#*:}" = "$version" ] || fail "the package is version $version, its ${found%%:*} says '${found#*:}'"
done
# The release's date likewise: the metainfo's is the changelog entry's.
changelog_date=$(zcat "$usr/share/doc/pellux/changelog.gz" | sed -n 's/^ -- .*>  //p' | head -n 1)
changelog_day=$(date -u -d "$changelog_date" +%F) || fail "the changelog's date '$changelog_date' is not a date"
metainfo_day=$(grep -o "<release version=\"$version\" date=\"[^\"]*\"" "$metainfo" | cut -d '"' -f 4)
[ "$metainfo_day" = "$changelog_day" ] ||
  fail "the changelog dates release $version $changelog_day, the metainfo '$metainfo_day'"
passed "the package, pellux --version, pellux-sim --version, its changelog, metainfo and manual pages" \
  "all say version $version, the changelog and the metainfo of $changelog_day"

# lintian prints nothing when the package is clean; its notice about running as root
# (CI machines often do) is not about the package.
lintian --fail-on error,warning --display-level '>=warning' "$deb" >"$out/lintian.log" 2>&1
lintian_status=$?
grep -v 'running with root privileges' "$out/lintian.log" >"$out/lintian.tags"
[ $lintian_status -eq 0 ] && [ ! -s "$out/lintian.tags" ] || fail "lintian $deb: $(cat "$out/lintian.tags")"
depends=$(dpkg-deb -f "$deb" Depends)
for wanted in 'fonts-baekmuk | fonts-nanum' libsdl2- libfreetype libfontconfig; do
  case "$depends" in *"$wanted"*) ;; *) fail "the package's Depends lack $wanted: $depends" ;; esac
done
recommends=$(dpkg-deb -f "$deb" Recommends)
for wanted in libegl1 libgles2 libgl1-mesa-dri; do  # what SDL loads to draw under Wayland
  case ", $recommends," in *", $wanted,"*) ;; *) fail "the package's Recommends lack $wanted: $recommends" ;; esac
done
passed "lintian: no error or warning in $(basename "$deb"); Depends: $depends; Recommends: $recommends"

# No private copy of the C++ runtime in the package's programs: they load the system's,
# which Depends names, so that its fixes reach them.
for program in pellux pellux-sim; do
  needed=$(readelf -d "$tree/$program" | sed -n 's/^.*(NEEDED).*\[\(.*\)\]$/\1/p')
  for library in libstdc++.so.6 libgcc_s.so.1; do
    grep -qx "$library" <<<"$needed" || fail "the package's $program does not load $library: a copy is linked into it"
  done
done
case "$depends" in *libstdc++6*) ;; *) fail "the package's Depends lack libstdc++6: $depends" ;; esac
passed "the package's programs load the system's C++ runtime (libstdc++6), no copy of it inside"

# Nothing of the machine or the hour of the build in the .deb: every time in it, the ar
# members' and the files', is SOURCE_DATE_EPOCH (scripts/package takes the changelog's
# date when it is unset), so two builds of one source give the same bytes.
epoch=$(scripts/source-date) || fail "scripts/source-date gives no date"
stamp=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
for part in ctrl fsys; do
  dpkg-deb "--$part-tarfile" "$deb" | TZ=UTC tar -tv --full-time -f - >"$out/$part.list" ||
    fail "cannot list the $part tar of $deb"
  odd=$(awk -v stamp="$stamp" '$4 " " $5 != stamp' "$out/$part.list")
  [ -z "$odd" ] || fail "$deb: $part files not dated $stamp (SOURCE_DATE_EPOCH): $odd"
done
# The ar members likewise, and with the mode dpkg-deb gives them, whatever the umask.
members=$(LC_ALL=C TZ=UTC ar tv "$deb") || fail "cannot list the members of $deb"
ar_stamp=$(LC_ALL=C date -u -d "@$epoch" '+%b %-d %H:%M %Y')
odd=$(awk -v stamp="$ar_stamp" '$1 != "rw-r--r--" || $4 " " $5 " " $6 " " $7 != stamp' <<<"$members")
[ -z "$odd" ] || fail "$deb: members not rw-r--r-- and dated $ar_stamp: $odd"
passed "every file and member of $(basename "$deb") is dated $stamp, the time SOURCE_DATE_EPOCH gives"

# Nor the folders of the checkout and the tree: the build IDs are taken over debug
# information that names them, so every unit of the programs must name its build folder
# build-package and no file by the checkout's own path, whatever blanks the paths hold.
checkout=$(pwd)
for program in pellux pellux-sim; do
  dirs=$(readelf --debug-dump=info "$tree/$program" 2>/dev/null | sed -n 's/^.*DW_AT_comp_dir.*: //p' | sort -u)
  [ -n "$dirs" ] || fail "$tree/$program: no debug information to read the build folder from"
  odd=$(grep -v '^build-package\(/\|$\)' <<<"$dirs" | head -n 3 | paste -sd ' ')
  [ -z "$odd" ] ||
    fail "$tree/$program names its build folder as $odd, not build-package: the .deb's build IDs depend on the folder"
  ! strings -a "$tree/$program" | grep -qF "$checkout" ||
    fail "$tree/$program names the checkout's folder $checkout: the .deb's build IDs depend on it"
done
passed "the programs name their build folder build-package and never the checkout's, wherever the two are"

# The source tarball (cpack's source package) holds every file git tracks, and neither
# git's folder nor a build tree.
(cd "$tree" && cpack --config CPackSourceConfig.cmake -B "$out/source" >"$out/source.log" 2>&1) ||
  fail "cpack --config CPackSourceConfig.cmake failed (see $out/source.log)"
tarballs=("$out"/source/pellux-*-Source.tar.gz)
[ -f "${tarballs[0]}" ] || fail "cpack made no source tarball in $out/source"
tar -tzf "${tarballs[0]}" | sed 's|^[^/]*/||' | sort >"$out/source.list"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  missing=$(git ls-files | sort | comm -23 - "$out/source.list")
  [ -z "$missing" ] || fail "the source tarball lacks files git tracks: $missing"
fi
stray=$(grep -E '^(\.git(/|$)|build[^/]*/|out/)' "$out/source.list" | head -n 5)
[ -z "$stray" ] || fail "the source tarball holds git's folder or a build tree: $stray"
passed "the source tarball $(basename "${tarballs[0]}") holds every tracked file, no .git and no build tree"

# The installed game opens its window, carries the desktop entry's class, and closes.
games=$usr/games
start_xvfb
game_pid=
trap '[ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null; kill "$xvfb_pid" 2>/dev/null' EXIT
"$games/pellux" >"$out/pellux.log" 2>&1 </dev/null &
game_pid=$!
wait_for_window "$game_pid" 20
wm_class=$(xprop -id "$wid" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ "$wm_class" = "$startup_class" ] || fail "the window's WM_CLASS is '$wm_class', the entry's StartupWMClass '$startup_class'"
close_with_alt_f4 "$game_pid" 10
game_pid=
[ "$status" -eq 0 ] || fail "the installed pellux ended with status $status (see $out/pellux.log)"
passed "the installed pellux opened its window (WM_CLASS $wm_class) and closed with status 0"

# The package is built with other flags (Release, hardening) than the build tree: the
# game must still play the same, bullet for bullet and pixel for pixel. The binary of
# the .deb itself (stripped) is run too.
dpkg-deb -x "$deb" "$out/deb" || fail "cannot unpack $deb"

# Stripped as dh_strip strips: no symbols, and none of the compilers' .comment and .note.
for program in "$out"/deb/usr/games/pellux "$out"/deb/usr/games/pellux-sim; do
  sections=$(readelf -S -W "$program" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .*/\1/p') ||
    fail "cannot list the sections of $program"
  odd=$(grep -x -e '\.symtab' -e '\.debug_.*' -e '\.comment' -e '\.note' <<<"$sections" | paste -sd ' ')
  [ -z "$odd" ] || fail "${program#"$out"/deb} keeps $odd: the package's programs are not stripped"
done
passed "the .deb's programs are stripped: no symbols, debug information, .comment or .note"

# Hardened as Debian builds its packages (dpkg-buildflags with hardening=+all): PIE, the
# stack protector, _FORTIFY_SOURCE's checked calls, relocations read-only and bound at
# start-up. The .deb's programs, and the build tree's, which are what scripts/play runs
# and get the same from CMakeLists.txt. Control-flow protection (-fcf-protection) is not
# among this release's flags.
for program in "$out"/deb/usr/games/pellux "$out"/deb/usr/games/pellux-sim "$build"/pellux "$build"/pellux-sim; do
  report=$(hardening-check --quiet --nocfprotection "$program" 2>&1) || fail "hardening-check: $report"
done
passed "hardening-check: PIE, stack protector, fortify, RELRO and BIND_NOW in the .deb's and $build's pellux and pellux-sim"
sim_args=(--ticks 2500 --autopilot --dump full --every 500)
run_sim() {  # run_sim PROGRAM NAME: its output and frames under $out/sim-NAME
  mkdir -p "$out/sim-$2/frames"
  "$1" "${sim_args[@]}" --frames "$out/sim-$2/frames" >"$out/sim-$2/out.txt" 2>"$out/sim-$2/err.txt" ||
    fail "$1 failed: $(cat "$out/sim-$2/err.txt")"
}
run_sim "$build/pellux-sim" build
run_sim "$games/pellux-sim" destdir
run_sim "$out/deb/usr/games/pellux-sim" deb
for copy in destdir deb; do
  diff -r "$out/sim-build" "$out/sim-$copy" >/dev/null ||
    fail "the $copy tree's pellux-sim differs from $build/pellux-sim (${sim_args[*]})"
done
passed "the installed and the packaged pellux-sim print the build tree's bytes ($(wc -l <"$out/sim-build/out.txt") lines, $(ls "$out/sim-build/frames" | wc -l) frames)"

# The golden replays from key files (the recorded clock, its wrap at 2^32 ms) through the
# packaged binary; the autopilot's long one is left to the build tree's tests, the run
# above flies the autopilot through this binary already.
replayed=()
while read -r name options; do
  case "$options" in *--keys*) ;; *) continue ;; esac
  tests/replays/replay.sh check "$out/deb/usr/games/pellux-sim" "$name" >"$out/replay-$name.log" 2>&1 ||
    fail "the packaged pellux-sim misses the golden replay $name: $(tail -n 3 "$out/replay-$name.log")"
  replayed+=("$name")
done < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' tests/replays/replays.txt)
[ ${#replayed[@]} -gt 0 ] || fail "no golden replay from a key file in tests/replays/replays.txt"
passed "the packaged pellux-sim plays the golden replays as blessed: ${replayed[*]}"
