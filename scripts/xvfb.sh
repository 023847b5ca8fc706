# Sourced by the window's measurement and display-fault scripts: a private
# Xvfb on a display number the server picks itself.

# start_xvfb [WIDTHxHEIGHTxDEPTH]: sets DISPLAY and XVFB_PID; fails when
# Xvfb is not installed or does not come up.
start_xvfb() {
  command -v Xvfb >/dev/null || return 1
  local screen=${1:-1280x1024x24} number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$number_file" 2>/dev/null &
  XVFB_PID=$!
  local i
  for i in $(seq 100); do
    if [ -s "$number_file" ]; then
      DISPLAY=:$(tr -d '\n' <"$number_file")
      export DISPLAY
      rm -f "$number_file"
      return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$number_file"
  stop_xvfb
  return 1
}

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  XVFB_PID=
}
