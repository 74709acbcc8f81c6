#!/usr/bin/env bash
# Started without a display (none named, or one that no server answers),
# the program prints one line that says what it needs and exits with 1.
set -uo pipefail
program=$1
status=0
for display in "" ":97"; do
  err=$(mktemp)
  if [ -z "$display" ]; then
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" >/dev/null 2>"$err"
  else
    env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$program" >/dev/null 2>"$err"
  fi
  rc=$?
  lines=$(wc -l <"$err")
  if [ "$rc" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -q "graphical session.*xvfb-run" "$err"; then
    echo "DISPLAY='$display': exit $rc, $lines lines:"
    cat "$err"
    status=1
  fi
  rm -f "$err"
done
exit $status
