#!/bin/sh
# run-window-test.sh SCREENSHOT_DIR TEST [ARGS...]
# Runs one test with a real window: its own Xvfb server (the server picks the
# display), no window manager, the xcb platform, in the isolated home of
# every test. Screenshots go to SCREENSHOT_DIR and stay after the run.
set -u
shots=$1
shift
for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "window test: $tool is missing (scripts/setup installs it)" >&2
    exit 1
  fi
done
mkdir -p "$shots"
fifo=$(mktemp -u "${TMPDIR:-/tmp}/xvfb-display.XXXXXX")
mkfifo "$fifo" || exit 1
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
xvfb=$!
display=$(head -n 1 "$fifo")
rm -f "$fifo"
if [ -z "$display" ]; then
  echo "window test: Xvfb did not start" >&2
  kill "$xvfb" 2>/dev/null
  exit 1
fi
DISPLAY=":$display" QT_QPA_PLATFORM=xcb EQUITY_SCREENSHOTS="$shots" \
  "$(dirname "$0")/run-isolated.sh" "$@"
rc=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $rc
