#!/usr/bin/env bash
# Installs the Debian 12 packages Lumivo needs to build, run and test.
# Runs apt-get only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config make
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libqt6sql6-sqlite libgl-dev
  libturbojpeg0-dev libexiv2-dev
  libcups2-dev libcurl4-openssl-dev libsane-dev qtkeychain-qt6-dev libsecret-1-dev libsecret-1-0
  xvfb xauth dbus gnome-keyring libsecret-tools
  cups printer-driver-cups-pdf sane-utils libsane1 python3-aiosmtpd openssl
  imagemagick poppler-utils libjpeg-turbo-progs libvips-tools
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO -E apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
