#!/usr/bin/env bash
# Checks a built package the way a Debian user meets it:
#   tools/check-deb.sh build/package/tilestack_*.deb [ROOT]
# runs lintian (no errors allowed), then, as root with a Debian 12 root at ROOT (made here with
# debootstrap --variant=minbase when ROOT does not exist yet), installs the package there with apt
# and starts it headless. Prints the packages apt added. Needs lintian and, for ROOT, debootstrap.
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
chroot "$root" sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/tilestack.deb' >/dev/null
after=$(chroot "$root" dpkg-query -W -f='${Package}\n' | sort)
echo "apt added $(comm -13 <(echo "$before") <(echo "$after") | wc -l) packages:"
comm -13 <(echo "$before") <(echo "$after") | tr '\n' ' '
echo
chroot "$root" env -i HOME=/tmp PATH=/usr/bin:/bin:/usr/games SDL_AUDIODRIVER=dummy \
  sh -c 'cd /tmp && tilestack --headless --frames 10 --screenshot /tmp/x.png --log-level warning && test -s /tmp/x.png'
echo "installed game ran headless and wrote /tmp/x.png in $root"
