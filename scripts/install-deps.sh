#!/usr/bin/env bash
# Installs the Debian 12 packages Lumivo needs to build, run and test.
# Runs apt-get only when something is missing; under CI=true it always asks
# apt-get for the whole list, so a broken install step shows in every CI run.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config make
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libqt6sql6-sqlite libgl-dev
  libjpeg62-turbo-dev libturbojpeg0-dev libexiv2-dev
  libcups2-dev libcurl4-openssl-dev libsane-dev qtkeychain-qt6-dev libsecret-1-dev libsecret-1-0
  xvfb xauth dbus gnome-keyring libsecret-tools
  cups printer-driver-cups-pdf sane-utils libsane1 python3-aiosmtpd openssl
  imagemagick poppler-utils libjpeg-turbo-progs libvips-tools
  curl strace
  chromium
)

wanted=()
if [ "${CI:-}" = "true" ]; then
  wanted=("${packages[@]}")
else
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || wanted+=("$p")
  done
  [ ${#wanted[@]} -eq 0 ] && exit 0
fi

# As root apt-get runs directly; otherwise through sudo, keeping the
# environment so DEBIAN_FRONTEND reaches it.
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo -E)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${wanted[@]}"
