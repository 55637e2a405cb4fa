#!/usr/bin/env bash
# Installs the Debian package as a user does, in a fresh Debian 12 root: `apt install ./DEB` with
# no terminal and DEBIAN_FRONTEND unset (apt asked to go ahead, since no one is there to say
# yes). The install must end with status 0 and ask no debconf question of priority high or
# critical (DEBCONF_DEBUG logs every question asked). Then a C program is built there with
# pkg-config, from the plain /usr paths, and run headless without a run path.
#
# Needs root (debootstrap, chroot, mounts) and Debian's mirror; without root it says so and
# stops with status 0. The fresh root (debootstrap --variant=minbase) is made once and kept in
# RASTELLE_FRESH_ROOT (default /var/tmp/rastelle-fresh-bookworm); each run works in a copy.
# Usage: check_package_install.sh DEB
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deb=$(realpath "${1:?package file}")
fail() {
  echo "package install check: $*" >&2
  exit 1
}
if [[ $(id -u) -ne 0 ]]; then
  echo "package install check: skipped (it needs root for debootstrap and chroot)"
  exit 0
fi
command -v debootstrap >/dev/null || fail "debootstrap is not installed (scripts/setup.sh installs it)"

base=${RASTELLE_FRESH_ROOT:-/var/tmp/rastelle-fresh-bookworm}
if [[ ! -f "$base/.made" ]]; then
  mirror=$(sed -n 's/^URIs: //p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
  [[ -n "$mirror" ]] || mirror=$(awk '$1 == "deb" {print $2; exit}' /etc/apt/sources.list 2>/dev/null)
  [[ -n "$mirror" ]] || mirror=http://deb.debian.org/debian
  rm -rf "$base.part"
  mkdir -p "$(dirname "$base")"
  debootstrap --variant=minbase bookworm "$base.part" "$mirror" >"$base.log" 2>&1 ||
    fail "debootstrap failed (see $base.log)"
  # The machine's own package sources, which reach Debian's mirror from here.
  cp /etc/apt/sources.list.d/*.sources "$base.part/etc/apt/sources.list.d/" 2>/dev/null || true
  touch "$base.part/.made"
  rm -rf "$base"
  mv "$base.part" "$base"
fi

run=$(mktemp -d /var/tmp/rastelle-install-check.XXXXXX)
mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"
  done
  rm -rf "$run"
}
trap cleanup EXIT
cp -a "$base/." "$run/"
cp /etc/resolv.conf "$run/etc/resolv.conf"
mkdir -p "$run/check"
cp "$deb" "$run/check/"
cp "$root/tests/install/consumer.c" "$run/check/consumer.c"
mount -t proc proc "$run/proc" && mounted+=("$run/proc")
mount --bind /dev "$run/dev" && mounted+=("$run/dev")

# A clean environment: no DEBIAN_FRONTEND, no terminal (setsid, input from /dev/null).
in_root() {
  setsid --wait chroot "$run" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    LANG=C.UTF-8 "$@" </dev/null
}
in_root apt-get update >"$run/check/update.log" 2>&1 ||
  fail "apt-get update failed: $(tail -n 5 "$run/check/update.log")"
status=0
in_root DEBCONF_DEBUG=developer apt install -y "/check/$(basename "$deb")" \
  >"$run/check/install.log" 2>&1 || status=$?
log=$run/check/install.log
((status == 0)) || fail "apt install ended with status $status: $(grep -E '^(E:|dpkg:|Errors)' "$log" | head -n 5)"
asked=$(grep -E 'debconf \(developer\): <-- INPUT (high|critical) ' "$log" || true)
[[ -z "$asked" ]] || fail "the install asks questions of priority high: $asked"
grep -q '^Setting up rastelle ' "$log" || fail "apt did not install the package"

# A program built there with pkg-config finds the library at run time with no run path.
in_root /bin/sh -c 'cc /check/consumer.c $(pkg-config --cflags --libs rastelle) -o /check/consumer &&
  RASTELLE_BACKEND=headless /check/consumer' >"$run/check/build.log" 2>&1 ||
  fail "a program built in the fresh root did not build or run: $(tail -n 5 "$run/check/build.log")"
echo "package install: $(grep -c '^Setting up' "$log") packages set up in a fresh root, no question asked: ok"
