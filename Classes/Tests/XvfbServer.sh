# Sourced by the window tests: starts an X server of the test's own (Xvfb, on a free display number it picks, its
# root white) and points DISPLAY at it; the server ends with the shell. Skips the test, saying why, when Xvfb or
# one of the named programs is not installed or the server does not start.
# Usage: start_xvfb <scratch folder> [program]...
start_xvfb() {
  scratch="$1"
  shift
  for program in Xvfb "$@"; do
    if ! command -v "$program" > /dev/null 2>&1; then
      echo "SKIPPED: $program is not installed (scripts/setup installs xvfb, x11-apps and xdotool)"
      exit 0
    fi
  done
  # The server picks a free display number itself and writes it once it listens: tests that start at the
  # same time never race for one number.
  : > "$scratch/xvfb.display"
  Xvfb -displayfd 3 -screen 0 640x480x24 -wr -nolisten tcp 3> "$scratch/xvfb.display" > "$scratch/xvfb.log" 2>&1 &
  server=$!
  trap 'kill $server 2> /dev/null; wait $server 2> /dev/null' EXIT
  number=""
  for i in $(seq 1 100); do
    number=$(tr -dc 0-9 < "$scratch/xvfb.display")
    [ -n "$number" ] && break
    sleep 0.1
  done
  if [ -z "$number" ]; then
    echo "SKIPPED: Xvfb could not be started"
    cat "$scratch/xvfb.log"
    exit 0
  fi
  export DISPLAY=":$number"
  # No session bus runs here: with no bus address, D-Bus (which SDL's video start asks for one) falls back to
  # launching a bus over X, and its failure path there leaks a string the leak checker reports.
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-session-bus"
  mkdir -p "${XDG_CACHE_HOME:-$HOME/.cache}" 2> /dev/null
}
