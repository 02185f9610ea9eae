#!/usr/bin/env bash
# Starts the CUPS scheduler when it is not running (no systemd needed) and
# makes sure the two PDF queues of the print tests exist. Safe to run again.
#   LUMIVO_CUPS_PDF_OUT  folder the PDF queues write into
#                        (default /var/spool/cups-pdf/lumivo)
# Prints the queue names on success; exits non-zero when CUPS cannot be had.
set -euo pipefail

out=${LUMIVO_CUPS_PDF_OUT:-/var/spool/cups-pdf/lumivo}
queues=(PDF PDF2)
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
conf=/etc/cups/cups-pdf.conf

if ! command -v lpstat >/dev/null || [ ! -x /usr/sbin/cupsd ]; then
  echo "start-cups: CUPS is not installed" >&2
  exit 1
fi

if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  mkdir -p /run/cups
  /usr/sbin/cupsd
  for _ in $(seq 1 100); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.1
  done
  if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    echo "start-cups: cupsd did not start" >&2
    exit 1
  fi
fi

# The PDF printer writes where the tests look. Its configuration is read for
# every job, so a change needs no restart.
mkdir -p "$out"
chmod 1777 "$out"
if [ -f "$conf" ] && ! grep -qx "Out $out" "$conf"; then
  sed -i '/^Out[[:space:]]/d' "$conf"
  printf 'Out %s\n' "$out" >>"$conf"
fi

for q in "${queues[@]}"; do
  if ! lpstat -p "$q" >/dev/null 2>&1; then
    lpadmin -p "$q" -E -v cups-pdf:/ -P "$ppd"
  fi
  cupsenable "$q" 2>/dev/null || true
  cupsaccept "$q" 2>/dev/null || true
done
printf '%s\n' "${queues[@]}"
