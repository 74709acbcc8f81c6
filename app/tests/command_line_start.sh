#!/usr/bin/env bash
# The program's options, run as a child process without any display: the
# usage and the version end the program with 0 before a window system is
# asked for, an unknown option ends it with 2 and two lines on stderr, and
# "--" makes every later argument a file (so the start goes on and, without
# a display, ends with the one-line message, naming the command as the user
# can type it from where they are). The man page renders, warning-free,
# with the sections that tell the same.
set -uo pipefail
program=$(realpath "$1")
manual=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# A copy laid out as an installed program, and one as a portable folder.
mkdir -p "$work/usr/bin" "$work/usr/lib/renumbra/plugins" "$work/portable" "$work/home"
cp "$program" "$work/usr/bin/renumbra"
cp "$program" "$work/portable/renumbra"
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work/home"
  XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state")

# expect NAME STATUS STDOUT-PATTERN STDERR-PATTERN STDERR-LINES -- COMMAND...
expect() {
  local name=$1 want=$2 out_pattern=$3 err_pattern=$4 err_lines=$5
  shift 6
  "${nodisplay[@]}" "$@" >"$work/out" 2>"$work/err"
  local rc=$?
  [ "$rc" -eq "$want" ] || fail "$name: exit $rc, not $want"
  [ -z "$out_pattern" ] && [ -s "$work/out" ] && fail "$name: wrote to stdout: $(cat "$work/out")"
  [ -n "$out_pattern" ] && ! grep -Eq -- "$out_pattern" "$work/out" && fail "$name: stdout lacks /$out_pattern/: $(cat "$work/out")"
  [ -z "$err_pattern" ] && [ -s "$work/err" ] && fail "$name: wrote to stderr: $(cat "$work/err")"
  [ -n "$err_pattern" ] && ! grep -Eq -- "$err_pattern" "$work/err" && fail "$name: stderr lacks /$err_pattern/: $(cat "$work/err")"
  [ "$(wc -l <"$work/err")" -eq "$err_lines" ] || fail "$name: $(wc -l <"$work/err") lines on stderr, not $err_lines"
}

cd "$work"
expect "--help" 0 'renumbra \[--\] \[FILE\.\.\.\]' "" 0 -- "$program" --help
expect "-h" 0 'renumbra \[--\] \[FILE\.\.\.\]' "" 0 -- "$program" -h
expect "--help after a file" 0 'Usage:' "" 0 -- "$program" photo.jpg --help
expect "--version" 0 '^renumbra 1\.5a$' "" 0 -- "$program" --version
expect "--version before a file" 0 '^renumbra 1\.5a$' "" 0 -- "$program" --version photo.jpg
expect "unknown option" 2 "" "^renumbra: unknown option '--bogus'$" 2 -- "$program" --bogus photo.jpg
expect "unknown short option" 2 "" "unknown option '-x'" 2 -- "$program" -x
expect "-- ends the options" 1 "" "graphical session" 1 -- "$program" -- --help --version
expect "a lone - is a file" 1 "" "graphical session" 1 -- "$program" -
[ "$(wc -l <"$work/out")" -eq 0 ] || fail "stdout not empty"
grep -q -- "--version" "$work/out" && fail "--version after -- was taken as an option"

# The usage tells where this copy keeps its settings and its journal.
expect "installed usage" 0 "settings +$work/config/Renumbra/Renumbra.ini" "" 0 -- "$work/usr/bin/renumbra" --help
grep -Eq "journal +$work/state/Renumbra/Renumbra.journal$" "$work/out" || fail "installed journal: $(cat "$work/out")"
expect "portable usage" 0 "settings +$work/portable/Renumbra.ini" "" 0 -- "$work/portable/renumbra" --help
grep -Eq "journal +$work/portable/Renumbra.journal$" "$work/out" || fail "portable journal: $(cat "$work/out")"
[ ! -e "$work/config" ] && [ ! -e "$work/state" ] && [ ! -e "$work/portable/Renumbra.ini" ] ||
  fail "the usage created a file or folder"

# The command as the user can run it: a path below the working folder, the
# bare name when the search path finds this very program, the full path otherwise.
expect "from above" 1 "" "xvfb-run -a usr/bin/renumbra \[FILE" 1 -- "$work/usr/bin/renumbra"
expect "in its folder" 1 "" "xvfb-run -a \./renumbra \[FILE" 1 -- env -C "$work/portable" ./renumbra
expect "on the search path" 1 "" "xvfb-run -a renumbra \[FILE" 1 -- env PATH="$work/usr/bin:/usr/bin:/bin" renumbra
expect "elsewhere" 1 "" "xvfb-run -a $work/portable/renumbra \[FILE" 1 -- env -C "$work/home" "$work/portable/renumbra"
expect "unknown, by path" 2 "" "Try 'usr/bin/renumbra --help'" 2 -- "$work/usr/bin/renumbra" --bogus
# The manual page.
if command -v man >/dev/null; then
  LANG=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" >"$work/man" 2>"$work/man.err" || fail "man -l failed"
  [ -s "$work/man.err" ] && fail "man warns: $(cat "$work/man.err")"
  for section in SYNOPSIS OPTIONS FILES ENVIRONMENT "EXIT STATUS"; do
    grep -q "^$section" "$work/man" || fail "the man page has no $section"
  done
  for word in --help --version XDG_CONFIG_HOME XDG_STATE_HOME LANG Renumbra.journal; do
    grep -q -- "$word" "$work/man" || fail "the man page does not mention $word"
  done
else
  echo "man is not installed: the manual page is not rendered"
fi
exit $status
