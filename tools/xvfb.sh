# Sourced by the scripts that drive the program in an X server of their own.
# startxvfb WORKDIR [Xvfb options]: starts Xvfb on a free display, sets xpid and DISPLAY; when it
# cannot, sets xvfbwhy and returns 1.
# The server picks its display itself (-displayfd) and tells which once it listens: it takes the
# display's lock file as it starts, so servers started at once never share a number.
# It does not reset when its last client leaves: a reset refuses the connections made meanwhile.
startxvfb() {
  local work="$1" n=""
  shift
  : >"$work/xvfb.display"
  Xvfb -displayfd 3 -noreset "$@" -screen 0 1024x768x24 -nolisten tcp 3>"$work/xvfb.display" \
    2>"$work/xvfb.log" &
  xpid=$!
  for _ in $(seq 100); do
    n=$(head -1 "$work/xvfb.display")
    [ -n "$n" ] && break
    kill -0 "$xpid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -n "$n" ]; then
    export DISPLAY=":$n"
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
  fi
  kill "$xpid" 2>/dev/null
  wait "$xpid" 2>/dev/null
  xvfbwhy="no X server could start: $(tail -1 "$work/xvfb.log")"
  return 1
}
