#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and moves the tree elsewhere, as a player who copies
# an install would; then checks what the desktop and the program need of it.
#   install_test.sh BUILD_DIR APP_ID relocate   the moved program runs and finds its assets
#   install_test.sh BUILD_DIR APP_ID validate   the desktop entry and metainfo pass Debian's
#                                               validators (exit 77, skipped, without them), and
#                                               the man page formats without warnings
set -euo pipefail
build=$1 id=$2 mode=$3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$tmp/dest" cmake --install "$build" --prefix /usr >/dev/null
mkdir -p "$tmp/elsewhere"
mv "$tmp/dest/usr" "$tmp/elsewhere/game"
root=$tmp/elsewhere/game

if [ "$mode" = validate ]; then
  missing=()
  for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "skipped: ${missing[*]} not installed"
    exit 77
  fi
  desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop entry"
  appstreamcli validate --no-net --pedantic "$root/share/metainfo/$id.metainfo.xml" || fail "metainfo"
  if command -v man >/dev/null; then
    # The check Debian's lintian runs on manual pages: any warning from the formatter fails.
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
      "$root/share/man/man6/tilestack.6.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man page: $warnings"
  fi
  echo "validated: desktop entry, metainfo, man page"
  exit 0
fi

# Every file a desktop install needs, named by the one application id.
for f in bin/tilestack share/tilestack/catalogue.json share/applications/$id.desktop \
    share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
    share/man/man6/tilestack.6.gz share/bash-completion/completions/tilestack \
    share/doc/tilestack/copyright share/doc/tilestack/changelog.gz; do
  [ -s "$root/$f" ] || fail "not installed: $f"
done
# The mobile builds' SDK documents stay out of the desktop install.
for f in share/tilestack/sdk/specials-android.json share/tilestack/sdk/specials-ios.json; do
  [ ! -e "$root/$f" ] || fail "installed, but of no use on the desktop: $f"
done
grep -q "^License: MIT" "$root/share/doc/tilestack/copyright" || fail "the copyright file names no MIT licence"
grep -qx "Icon=$id" "$root/share/applications/$id.desktop" || fail "desktop entry names another icon"
exec_line=$(sed -n 's/^Exec=//p' "$root/share/applications/$id.desktop")
[ -x "$root/bin/${exec_line%% *}" ] || fail "the launcher would run \"$exec_line\", which is not installed"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$root/share/metainfo/$id.metainfo.xml" ||
  fail "metainfo launches another desktop entry"

# Icon themes look a PNG up by its folder's size: each must be exactly that size.
pngs=0
for png in "$root"/share/icons/hicolor/*x*/apps/"$id".png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "${w}x${h}" = "$size" ] || fail "$png is ${w}x${h}"
  pngs=$((pngs + 1))
done
[ "$pngs" -ge 6 ] || fail "only $pngs PNG icons"

# The moved program finds the moved assets, headless, and writes its screenshot.
out=$("$root/bin/tilestack" --headless --frames 10 --screenshot "$tmp/shot.png" --data-dir "$tmp/data" \
  --log-level debug 2>&1) || fail "moved program failed: $out"
grep -q "assets from $root/share/tilestack\$" <<<"$out" || fail "assets not found beside the program: $out"
[ "$(head -c 4 "$tmp/shot.png" | od -An -c | tr -d ' ')" = "211PNG" ] || fail "no PNG screenshot"

# --assets still wins over the place beside the program.
status=0
out=$("$root/bin/tilestack" --headless --frames 1 --assets "$tmp/nowhere" --data-dir "$tmp/data" 2>&1) || status=$?
[ "$status" = 1 ] && grep -q "$tmp/nowhere" <<<"$out" || fail "--assets ignored (status $status): $out"

# Without its assets the program names the place it looked in, not a path from the build.
mv "$root/share/tilestack" "$tmp/aside"
status=0
out=$("$root/bin/tilestack" --headless --frames 1 --data-dir "$tmp/data" 2>&1) || status=$?
[ "$status" = 1 ] && grep -q "$root/share/tilestack/" <<<"$out" || fail "missing assets (status $status): $out"
echo "relocated install runs: $pngs PNG icons, assets found beside the program"
