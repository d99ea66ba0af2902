#!/usr/bin/env bash
# Follows the README on a bare Debian 12, as a newcomer would: debootstraps a
# minbase bookworm root (no git, compiler, Python or X), clones this
# repository into it and runs the README's commands there:
#   apt-get install git; git clone ...; bash scripts/run.sh (no display: it
#   must say how to get one), xvfb-run bash scripts/run.sh (the window starts),
#   bash scripts/test.sh (with a short fuzzing time)
# and then installs the Debian package test.sh made into another bare root,
# with and without the packages it recommends. Prints each step's time and
# the packages installed after it. Needs root, debootstrap and an hour or
# more; not part of CI.
#   bare_debian_check.sh [DIRECTORY]     (default /var/tmp/bytesetasm-bare)
# Environment: MIRROR (default http://deb.debian.org/debian), BRANCH (default
# the checked-out one), FUZZ_SECONDS (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
top=${1:-/var/tmp/bytesetasm-bare}
mirror=${MIRROR:-http://deb.debian.org/debian}
branch=${BRANCH:-$(git rev-parse --abbrev-ref HEAD)}
fuzz=${FUZZ_SECONDS:-5}
[ "$(id -u)" = 0 ] || { echo "bare_debian_check: run as root (debootstrap, chroot)" >&2; exit 1; }
command -v debootstrap >/dev/null ||
  { echo "bare_debian_check: needs debootstrap (apt-get install debootstrap)" >&2; exit 1; }

root=$top/root
mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -l "${mounted[i]}" 2>/dev/null || true
  done
  mounted=()
}
trap unmount_all EXIT

# Mounts what programs in the root expect of a running system.
enter() {
  local into=$1
  cp /etc/resolv.conf "$into/etc/resolv.conf"
  mount -t proc proc "$into/proc" && mounted+=("$into/proc")
  mount -t sysfs sys "$into/sys" && mounted+=("$into/sys")
  mount --bind /dev "$into/dev" && mounted+=("$into/dev")
  mount --bind /dev/pts "$into/dev/pts" && mounted+=("$into/dev/pts")
  mount -t tmpfs tmpfs "$into/dev/shm" && mounted+=("$into/dev/shm")
}

# inside ROOT COMMAND: runs COMMAND with bash in ROOT, as root at a login.
inside() {
  chroot "$1" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin FUZZ_SECONDS="$fuzz" \
    bash -c "$2"
}

packages() { chroot "$1" dpkg-query -W -f='${db:Status-Status}\n' | grep -cx installed; }
megabytes() { du -sxm "$1" | cut -f1; }

report=()
# step NAME ROOT COMMAND [EXPECTED STATUS]: runs and times COMMAND in ROOT.
step() {
  local name=$1 into=$2 command=$3 want=${4:-0} start status
  echo "== $name" >&2
  start=$(date +%s)
  set +e
  inside "$into" "$command"
  status=$?
  set -e
  local line
  line=$(printf '%-46s %6ss  status %3s  %4s packages  %5s MiB' "$name" \
    "$(($(date +%s) - start))" "$status" "$(packages "$into")" "$(megabytes "$into")")
  report+=("$line")
  echo "$line" >&2
  if [ "$status" != "$want" ]; then
    echo "bare_debian_check: '$name' ended with status $status, not $want" >&2
    printf '%s\n' "${report[@]}"
    exit 1
  fi
}

# A run stopped before it unmounted leaves the host's /dev inside: never
# delete through a mount.
if grep -q " $top/" /proc/mounts; then
  echo "bare_debian_check: something is still mounted under $top" >&2
  exit 1
fi
rm -rf --one-file-system "$top"
mkdir -p "$top"
echo "== debootstrap --variant=minbase bookworm" >&2
start=$(date +%s)
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$top/debootstrap.log" 2>&1 ||
  { tail -20 "$top/debootstrap.log"; exit 1; }
report+=("$(printf '%-46s %6ss  status %3s  %4s packages  %5s MiB' "debootstrap minbase bookworm" \
  "$(($(date +%s) - start))" 0 "$(packages "$root")" "$(megabytes "$root")")")
# A copy of the bare root for installing the package later.
cp -a "$root" "$top/package-root"

# The repository as a newcomer would clone it: this branch, committed.
git clone -q --bare --branch "$branch" "$repo" "$root/srv/bytesetasm.git"
commit=$(git -C "$root/srv/bytesetasm.git" rev-parse --short HEAD)

enter "$root"
step "apt-get install git" "$root" \
  'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq git >/dev/null'
step "git clone" "$root" 'git clone -q /srv/bytesetasm.git /root/bytesetasm'
# Without a display run.sh builds the window and says how to get one.
step "bash scripts/run.sh (no display)" "$root" \
  'cd /root/bytesetasm && bash scripts/run.sh 2>&1 | tail -3; exit ${PIPESTATUS[0]}' 1
# On a virtual display the window runs until timeout ends it (status 124).
step "xvfb-run -a bash scripts/run.sh (20 s)" "$root" \
  'DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xvfb xauth >/dev/null &&
   cd /root/bytesetasm && xvfb-run -a timeout 20 bash scripts/run.sh' 124
step "bash scripts/test.sh (FUZZ_SECONDS=$fuzz)" "$root" \
  'cd /root/bytesetasm && bash scripts/test.sh >/root/test.log 2>&1; status=$?;
   grep -E "^(==|-- |[0-9]+% tests passed|all test stages|[0-9]+ (passed|of))" /root/test.log;
   [ $status = 0 ] || tail -40 /root/test.log; exit $status'
deb=$(ls "$root"/root/bytesetasm/dist/bytesetasm_*.deb)
unmount_all

# The package in a bare root: with the packages it recommends (apt's
# default), then a fresh copy without them.
cp -a "$top/package-root" "$top/package-root-norecommends"
for variant in recommends norecommends; do
  into=$top/package-root
  options=""
  if [ $variant = norecommends ]; then
    into=$top/package-root-norecommends
    options=--no-install-recommends
  fi
  cp "$deb" "$into/root/"
  enter "$into"
  step "apt-get install $options ./$(basename "$deb")" "$into" \
    "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $options \
     /root/$(basename "$deb") >/dev/null || exit 1; bytesetasm --version; bytesetasm-cli --version;
     echo '{ 85, 139, 236 }' | bytesetasm-cli; ls /usr/share/man/man1/bytesetasm*;
     fc-list :lang=zh family | head -3; true"
  unmount_all
done

echo
echo "bytesetasm $branch at $commit, in a debootstrap --variant=minbase bookworm root ($mirror):"
printf '%s\n' "${report[@]}"
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"
