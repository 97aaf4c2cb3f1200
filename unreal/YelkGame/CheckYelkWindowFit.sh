#!/usr/bin/env bash
# The game's window on a real X display with no window manager: Xvfb at
# 1280 x 720 and at 1920 x 1080. With the "Desktop" resolution (a fresh
# settings store) the window is exactly the screen, at (0, 0); a chosen
# 1920 x 1080 on the 1280 x 720 screen fits the screen, windowed and in full
# screen, and a chosen 1280 x 720 on the 1920 x 1080 screen is a window of
# that size in the middle of it. The X server's own geometry of the window (xwininfo) decides, and
# the game's "window:" line on standard output must tell the same.
#
#   CheckYelkWindowFit.sh <yelk_game> <work folder> [display number ...]
#
# The display numbers are tried in turn until an Xvfb starts on one (91 to 95
# when none are given). When none starts the check is skipped (exit 77) with
# the reason.
set -u

GAME=$1
WORK=$2
shift 2
DISPLAYS=("$@")
if ((${#DISPLAYS[@]} == 0)); then
  DISPLAYS=(91 92 93 94 95)
fi

SKIP=77
failures=0
GAME_PID=""
# shellcheck source=YelkXvfb.sh
. "$(dirname "$0")/YelkXvfb.sh"

cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null && wait "$GAME_PID" 2>/dev/null
  GAME_PID=""
  yelk_stop_xvfb
}
trap cleanup EXIT

yelk_require_x_tools "window fit"
rm -rf "$WORK"
mkdir -p "$WORK"

# "<width> <height> <x> <y>" of the game's window as the X server has it.
window_geometry() {
  xwininfo -display ":$DISPLAY_NUMBER" -name "Yelk Rally" 2>/dev/null | awk '
    /Absolute upper-left X:/ { x = $NF }
    /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF }
    /^ *Height:/ { h = $NF }
    END { if (w != "") print w, h, x, y }'
}

# One start of the game as a player makes it (no automation switch, so the
# settings' display applies), the settings file holding the given lines.
# The rule: "exact" (the whole W x H screen at (0, 0)), "fits" (inside it)
# or "<w>x<h>+<x>+<y>" (that size at that place). The window is looked at
# until it matches, for at most 30 s, then the game is stopped.
run_case() {
  local name=$1 rule=$2 screen_w=$3 screen_h=$4
  shift 4
  local project="$WORK/$name"
  mkdir -p "$project/Saved/Config"
  if (($# > 0)); then
    { echo "[Yelk]"; printf '%s\n' "$@"; } >"$project/Saved/Config/YelkSettings.ini"
  fi
  DISPLAY=":$DISPLAY_NUMBER" WAYLAND_DISPLAY= SDL_VIDEODRIVER= SDL_AUDIODRIVER=dummy YELK_PROJECT_DIR="$project" \
    "$GAME" YelkNoAudio >"$project/stdout.txt" 2>"$project/stderr.txt" &
  GAME_PID=$!
  local geometry="" verdict="no window"
  for _ in $(seq 1 300); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      verdict="the game ended"
      break
    fi
    geometry=$(window_geometry)
    if [ -n "$geometry" ] && grep -q '^window: ' "$project/stdout.txt"; then
      read -r w h x y <<<"$geometry"
      if [ "$rule" = exact ] && ((w == screen_w && h == screen_h && x == 0 && y == 0)); then
        verdict=ok
        break
      fi
      if [ "$rule" = fits ] && ((x >= 0 && y >= 0 && x + w <= screen_w && y + h <= screen_h)); then
        verdict=ok
        break
      fi
      if [ "$rule" = "${w}x${h}+${x}+${y}" ]; then
        verdict=ok
        break
      fi
      verdict="window $w x $h at ($x, $y)"
    fi
    sleep 0.1
  done
  kill "$GAME_PID" 2>/dev/null
  wait "$GAME_PID" 2>/dev/null
  GAME_PID=""
  local said
  said=$(grep -m1 '^window: ' "$project/stdout.txt")
  if [ "$verdict" = ok ]; then
    read -r w h x y <<<"$geometry"
    if [ "$said" != "window: $w x $h at ($x, $y)" ]; then
      verdict="the X server has $w x $h at ($x, $y), the game said \"$said\""
    fi
  fi
  if [ "$verdict" = ok ]; then
    echo "window fit: $name: $said"
  else
    echo "window fit: $name: FAILED, $verdict (want $rule ${screen_w} x ${screen_h}); stdout: ${said:-nothing}"
    sed 's/^/  stderr: /' "$project/stderr.txt" | head -5
    failures=$((failures + 1))
  fi
}

if ! yelk_start_xvfb 1280x720; then
  echo "window fit: SKIPPED, Xvfb did not start on any of the displays ${DISPLAYS[*]}"
  cat "$WORK"/xvfb_*.log 2>/dev/null | head -5
  exit $SKIP
fi
run_case desktop_1280x720 exact 1280 720
run_case windowed_1920x1080_on_1280x720 fits 1280 720 "resolution=19201080" "windowMode=0"
run_case fullscreen_1920x1080_on_1280x720 exact 1280 720 "resolution=19201080" "windowMode=2"
yelk_stop_xvfb

if ! yelk_start_xvfb 1920x1080; then
  echo "window fit: SKIPPED, Xvfb did not start again on any of the displays ${DISPLAYS[*]}"
  exit $SKIP
fi
run_case desktop_1920x1080 exact 1920 1080
run_case windowed_1280x720_on_1920x1080 1280x720+320+180 1920 1080 "resolution=12800720" "windowMode=0"
yelk_stop_xvfb

if ((failures > 0)); then
  echo "window fit: $failures FAILED"
  exit 1
fi
echo "window fit: all windows fit their screens"
