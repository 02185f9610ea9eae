#!/usr/bin/env bash
# Runs every test of the build folder headless, in a throw-away session.
set -euo pipefail
build=${1:-build}
work=$(mktemp -d /tmp/lumivo-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME="$work/home"
export XDG_RUNTIME_DIR="$work/runtime"
export XDG_DATA_HOME="$work/home/.local/share"
export XDG_CONFIG_HOME="$work/home/.config"
export XDG_CACHE_HOME="$work/home/.cache"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)"
