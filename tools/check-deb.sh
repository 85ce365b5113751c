#!/usr/bin/env bash
# Checks a built package the way a Debian user meets it:
#   tools/check-deb.sh build/package/tilestack_*.deb [ROOT]
# runs lintian (no errors allowed), then, as root with a Debian 12 root at ROOT (made here with
# debootstrap --variant=minbase when ROOT does not exist yet), installs the package there with apt
# and starts it headless. Prints the packages apt added and their installed size: first without
# the recommended ones (the least a user gets), then with them. Needs lintian and, for ROOT,
# debootstrap.
set -euo pipefail
deb=$(realpath "$1")
root=${2:-}

lintian --fail-on error "$deb"
echo "lintian: no errors"
[ -n "$root" ] || exit 0
[ "$(id -u)" -eq 0 ] || { echo "installing into $root needs root" >&2; exit 1; }

[ -d "$root" ] || debootstrap --variant=minbase bookworm "$root" >/dev/null
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
cp "$deb" "$root/tmp/tilestack.deb"
before=$(chroot "$root" dpkg-query -W -f='${Package}\n' | sort)
added() {
  local now
  now=$(chroot "$root" dpkg-query -W -f='${Package}\n' | sort)
  comm -13 <(echo "$before") <(echo "$now")
}
report() {
  local list kb
  list=$(added)
  kb=$(chroot "$root" dpkg-query -W -f='${Installed-Size}\n' $list | awk '{s += $1} END {print s}')
  echo "apt added $(wc -l <<<"$list") packages ($((kb / 1024)) MB installed) $1:"
  tr '\n' ' ' <<<"$list"
  echo
}
run() {
  chroot "$root" env -i HOME=/tmp PATH=/usr/bin:/bin:/usr/games SDL_AUDIODRIVER=dummy \
    sh -c 'cd /tmp && rm -f /tmp/x.png && tilestack --headless --frames 10 --screenshot /tmp/x.png && test -s /tmp/x.png'
}
chroot "$root" sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends /tmp/tilestack.deb' >/dev/null
report "without recommends"
run
echo "installed game ran headless without its recommended packages"
chroot "$root" sh -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/tilestack.deb libcurl4 xdg-utils' >/dev/null 2>&1
report "with recommends"
run
echo "installed game ran headless and wrote /tmp/x.png in $root"
