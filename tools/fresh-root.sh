#!/usr/bin/env bash
# Runs commands as root in a fresh, minimal Debian 12 root, as a new user's machine would be:
# nothing installed by hand, the project cloned from this checkout's committed HEAD. CI runs
# the README's first command this way before the suite, so that a package the project forgot
# to list cannot hide behind one this machine happens to have.
#
#   tools/fresh-root.sh 'tools/install.sh' ['another command' ...]
#
# Needs root (mounts and chroot) and Debian's apt sources. The minimal root is made with
# mmdebstrap and kept as a tar in ${TMPDIR:-/tmp}/dunlo-fresh for the next run; each run
# unpacks a new copy and removes it afterwards. Each command's output goes to its own log
# there; the last 30 lines of a failing one are printed.
set -u
[ $# -ge 1 ] || { echo "usage: tools/fresh-root.sh 'command' ['command' ...]" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "fresh-root: needs root (mounts and chroot)" >&2; exit 2; }
proj="$(cd "$(dirname "$0")/.." && pwd)"
base="${TMPDIR:-/tmp}/dunlo-fresh"
mkdir -p "$base"

tarball="$base/bookworm-minbase.tar"
if [ ! -s "$tarball" ]; then
  command -v mmdebstrap >/dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq mmdebstrap >"$base/apt.log" 2>&1 ||
    { echo "fresh-root: cannot install mmdebstrap (log: $base/apt.log)" >&2; exit 2; }
  # mmdebstrap picks the output format from the name: keep ".tar" last.
  mmdebstrap --variant=minbase --include=ca-certificates,git bookworm "$base/new.tar" \
    >"$base/mmdebstrap.log" 2>&1 && mv "$base/new.tar" "$tarball" ||
    { echo "fresh-root: cannot make a Debian root (log: $base/mmdebstrap.log)" >&2; exit 2; }
fi

root="$(mktemp -d "$base/root.XXXXXX")"
cleanup() {
  # A process the commands left behind may hold a mount for a moment: retry, then detach.
  local m
  for _ in 1 2 3 4 5; do
    for m in dev proc tmp; do mountpoint -q "$root/$m" && umount -R "$root/$m" 2>/dev/null; done
    grep -q " $root/" /proc/mounts || break
    sleep 1
  done
  for m in dev proc tmp; do mountpoint -q "$root/$m" && umount -R -l "$root/$m" 2>/dev/null; done
  grep -q " $root/" /proc/mounts && { echo "fresh-root: mounts left under $root" >&2; return; }
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
tar -xf "$tarball" -C "$root" || { echo "fresh-root: cannot unpack $tarball" >&2; exit 2; }

# The machine's own package sources, proxies and certificate authorities, nothing else.
rm -f "$root/etc/apt/sources.list"
cp /etc/apt/sources.list.d/*.sources "$root/etc/apt/sources.list.d/" 2>/dev/null
cp /etc/apt/sources.list "$root/etc/apt/" 2>/dev/null
for f in /etc/apt/apt.conf.d/99*; do [ -f "$f" ] && cp "$f" "$root/etc/apt/apt.conf.d/"; done
cp /etc/resolv.conf "$root/etc/resolv.conf"
[ -f "$HOME/.npmrc" ] && cp "$HOME/.npmrc" "$root/root/.npmrc"
for f in /etc/npmrc /usr/etc/npmrc; do [ -f "$f" ] && mkdir -p "$root${f%/*}" && cp "$f" "$root$f"; done
mkdir -p "$root/usr/local/share/ca-certificates"
cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/" 2>/dev/null
chroot "$root" update-ca-certificates >/dev/null 2>&1
git clone -q "$proj" "$root/root/project" || { echo "fresh-root: cannot clone $proj" >&2; exit 2; }

mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
mount -t tmpfs tmpfs "$root/tmp"

n=0
for c in "$@"; do
  n=$((n + 1))
  log="$base/command-$n.log"
  SECONDS=0
  if chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    TERM=dumb LANG=C.UTF-8 NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt \
    SSL_CERT_FILE=/etc/ssl/certs/ca-certificates.crt /bin/bash -c "cd /root/project && $c" \
    </dev/null >"$log" 2>&1; then
    echo "fresh-root: passed in ${SECONDS}s: $c" >&2
  else
    echo "fresh-root: failed in ${SECONDS}s: $c (log: $log)" >&2
    tail -n 30 "$log" | sed 's/^/    /' >&2
    exit 1
  fi
done
