# Shell helpers for checks that run the real program under a virtual X
# server. Source this file; it sets nothing until a function is called.

# Starts Xvfb on a free display (the server picks its number and writes it
# to fd 3), with its files in the folder $1, and points DISPLAY, Qt and
# XDG_RUNTIME_DIR at it. Sets xvfb_pid; returns 1, printing the server's
# messages, when it does not come up.
start_xvfb() {
  local work=$1
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { cat "$work/xvfb.log"; return 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
  export QT_QPA_PLATFORM=xcb
  export XDG_RUNTIME_DIR=$work
}

# Clicks the close button of the main window $1 and waits up to five
# seconds for the process $2 to end; returns 1 when it is still running.
close_by_button() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  # The close button's centre lies 55 pixels above the client area's bottom edge.
  xdotool mousemove $((X + 65)) $((Y + HEIGHT - 55)) click 1
  for _ in $(seq 50); do kill -0 "$2" 2>/dev/null || break; sleep 0.1; done
  ! kill -0 "$2" 2>/dev/null
}
