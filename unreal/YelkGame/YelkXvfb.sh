# Starting and stopping an Xvfb for the run checks that need a real X
# display; sourced by them. The caller sets DISPLAYS (the display numbers to
# try, in turn) and WORK (where each server's log goes); XVFB_PID and
# DISPLAY_NUMBER tell the server that is up.

XVFB_PID=""
DISPLAY_NUMBER=""

# Fails the check (exit 1) when xwininfo is missing, skips it (exit 77) when
# Xvfb is; <label> begins the line that says so.
yelk_require_x_tools() {
  local label=$1
  if ! command -v Xvfb >/dev/null; then
    echo "$label: SKIPPED, no Xvfb on this machine (scripts/setup.sh installs xvfb)"
    exit 77
  fi
  if ! command -v xwininfo >/dev/null; then
    echo "$label: FAILED, no xwininfo (scripts/setup.sh installs x11-utils)"
    exit 1
  fi
}

# The process that holds display <number>, from the X server's lock file.
yelk_display_owner() {
  local owner=""
  read -r owner 2>/dev/null <"/tmp/.X$1-lock"
  echo "$owner"
}

# An Xvfb of <width>x<height> on the first display number free; it is up
# once the server answers xwininfo and the display's lock names it (so that
# another test's server, started on the same number a moment earlier, is
# never taken for ours). Fails when none of DISPLAYS starts one.
yelk_start_xvfb() {
  local size=$1 number
  for number in "${DISPLAYS[@]}"; do
    [ -e "/tmp/.X$number-lock" ] && continue
    Xvfb ":$number" -screen 0 "${size}x24" -nolisten tcp -noreset >"$WORK/xvfb_$number.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 1 50); do
      if ! kill -0 "$XVFB_PID" 2>/dev/null; then
        break
      fi
      if [ "$(yelk_display_owner "$number")" = "$XVFB_PID" ] &&
         xwininfo -display ":$number" -root >/dev/null 2>&1; then
        DISPLAY_NUMBER=$number
        return 0
      fi
      sleep 0.1
    done
    yelk_stop_xvfb
  done
  return 1
}

yelk_stop_xvfb() {
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
}
