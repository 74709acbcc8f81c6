#!/usr/bin/env bash
# Starts the real program under a virtual X server with two files on its
# command line, waits for its window and saves a screenshot of it into the
# output folder. Also checks that the system has a Japanese font, without
# which the window would show boxes instead of text, and that a copy of the
# program closed by its close button writes Renumbra.ini beside itself.
set -euo pipefail
# shellcheck source=../../tests/support/xvfb.sh
source "$(dirname "$0")/../../tests/support/xvfb.sh"
program=$1
font_check=$2
out=$3
mkdir -p "$out"
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

printf 'x' > "$work/DSC0001.JPG"
printf 'x' > "$work/旅行の写真.jpg"

start_xvfb "$work" || { echo "Xvfb did not start"; exit 1; }

"$font_check"

"$program" "$work/DSC0001.JPG" "$work/旅行の写真.jpg" >"$work/app.log" 2>&1 &
app_pid=$!
if ! timeout 30 xdotool search --sync --onlyvisible --name 'Renumbra' >"$work/window"; then
  echo "the main window did not appear"; cat "$work/app.log"; exit 1
fi
sleep 1
kill -0 "$app_pid" || { echo "the program ended early"; cat "$work/app.log"; exit 1; }
# The window itself, wherever the settings file (or its defaults) put it.
import -window "$(head -n1 "$work/window")" "$out/screenshot.png"
echo "window $(head -n1 "$work/window"); screenshot in $out/screenshot.png"
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=""

# A copy in a folder of its own, closed by its close button: the settings
# file appears beside the executable.
mkdir "$work/portable"
cp "$program" "$work/portable/renumbra"
"$work/portable/renumbra" >"$work/portable.log" 2>&1 &
app_pid=$!
if ! window=$(timeout 30 xdotool search --sync --onlyvisible --name 'Renumbra' | head -n1); then
  echo "the copied program's window did not appear"; cat "$work/portable.log"; exit 1
fi
sleep 1
close_by_button "$window" "$app_pid" || { echo "the close button did not end the program"; exit 1; }
app_pid=""
grep -q '^MAINX=200$' "$work/portable/Renumbra.ini" ||
  { echo "no settings file beside the executable"; ls -la "$work/portable"; exit 1; }
echo "settings written to the program's folder"
