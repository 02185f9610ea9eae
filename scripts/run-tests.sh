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
# In the sanitizer build the first report stops the test program, which
# fails its test; the options do nothing in the normal build.
scripts=$(cd "$(dirname "$0")" && pwd)
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$scripts/lsan-suppressions.txt:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
# A running CUPS scheduler with two PDF queues for the print tests, which
# require it when LUMIVO_TEST_CUPS is set (always under CI=true).
export LUMIVO_CUPS_PDF_OUT=${LUMIVO_CUPS_PDF_OUT:-/var/spool/cups-pdf/lumivo}
if "$(dirname "$0")/start-cups.sh" >/dev/null; then
  export LUMIVO_TEST_CUPS=1
elif [ "${CI:-}" = "true" ]; then
  export LUMIVO_TEST_CUPS=1
else
  echo "run-tests: no CUPS scheduler; the print tests that need a printer are skipped" >&2
fi
cd "$build"
ctest_args=(--output-on-failure --timeout 600 -j "$(nproc)")
if command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null; then
  # A D-Bus session of its own with an unlocked keyring: the tests of the
  # mail password talk to a real secret service (they require one when
  # LUMIVO_TEST_KEYRING is set). The keyring ends with the session.
  export LUMIVO_TEST_KEYRING=1
  dbus-run-session -- sh -c \
    'printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null; exec ctest "$@"' \
    sh "${ctest_args[@]}"
else
  echo "run-tests: dbus-run-session or gnome-keyring-daemon missing; secret-service tests are skipped" >&2
  ctest "${ctest_args[@]}"
fi
