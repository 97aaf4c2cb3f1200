#!/usr/bin/env bash
# The window's OpenGL back end against the software renderer, on a real X
# display (Xvfb) with Mesa's software OpenGL: the game races OKRUH on the
# autopilot for 10 s with the HUD, then reads its window's frame back and
# draws the same state with the software renderer
# (YelkCompareRenderers=10). The OpenGL run must say it draws with OpenGL
# and its frame must lie within the measure below of the software picture;
# the same run with YelkRenderer=software must draw with the software
# renderer and match it exactly, and a start with Renderer=software in the
# user settings' [YelkStandin] section must draw with it too.
#
#   CheckYelkRendererCompare.sh <yelk_game> <work folder> [display number ...]
#
# The measure: the mean absolute difference of every channel at most
# MAX_MEAN (in bytes), and at most MAX_OVER of the pixels with a channel
# more than 24 off (the edges of triangles fall on other pixels; a missing
# or wrongly lit surface, a lost HUD or a wrong sky moves far more). Skipped
# (exit 77) with the reason when no Xvfb starts or no OpenGL context can be made.
set -u

GAME=$1
WORK=$2
shift 2
DISPLAYS=("$@")
if ((${#DISPLAYS[@]} == 0)); then
  DISPLAYS=(81 82 83 84 85 86 87 88 89)
fi
MAX_MEAN=1.0
MAX_OVER=0.015

SKIP=77
# shellcheck source=YelkXvfb.sh
. "$(dirname "$0")/YelkXvfb.sh"
trap yelk_stop_xvfb EXIT

yelk_require_x_tools "renderer compare"
rm -rf "$WORK"
mkdir -p "$WORK"

if ! yelk_start_xvfb 1280x720; then
  echo "renderer compare: SKIPPED, Xvfb did not start on any of the displays ${DISPLAYS[*]}"
  exit $SKIP
fi

# One race to the comparison; its output in <work>/<name>/.
run_race() {
  local name=$1
  shift
  local project="$WORK/$name"
  mkdir -p "$project"
  DISPLAY=":$DISPLAY_NUMBER" WAYLAND_DISPLAY= SDL_VIDEODRIVER= SDL_AUDIODRIVER=dummy YELK_RENDERER= YELK_PROJECT_DIR="$project" \
    timeout 240 "$GAME" YelkTrack=OKRUH YelkCar=ZUBR YelkDrive YelkNoAudio YelkQuit=60 YelkCompareRenderers=10 "$@" \
    >"$project/stdout.txt" 2>"$project/stderr.txt"
  echo $? >"$project/status.txt"
}

# "ok" when the comparison line is within the limits, else why not.
judge() {
  local line=$1 max_mean=$2 max_over=$3
  awk -v max_mean="$max_mean" -v max_over="$max_over" '{
    for (i = 1; i <= NF; ++i) if ($i == "mean") { r = $(i + 1); g = $(i + 2); b = $(i + 3); over = $(i + 5) }
    if (r == "") { print "no measure"; exit }
    if (r + 0 > max_mean || g + 0 > max_mean || b + 0 > max_mean) { print "mean " r " " g " " b " above " max_mean; exit }
    if (over + 0 > max_over) { print "share over 24 " over " above " max_over; exit }
    print "ok"
  }' <<<"$line"
}

failures=0
run_race opengl
renderer=$(grep -m1 '^renderer: ' "$WORK/opengl/stdout.txt")
if [[ "$renderer" != "renderer: OpenGL"* ]]; then
  echo "renderer compare: SKIPPED, no OpenGL context on display :$DISPLAY_NUMBER (${renderer:-no renderer line})"
  grep -m1 'OpenGL' "$WORK/opengl/stderr.txt"
  exit $SKIP
fi
line=$(grep -m1 '^renderer compare: ' "$WORK/opengl/stdout.txt")
verdict=$(judge "$line" "$MAX_MEAN" "$MAX_OVER")
if [ "$verdict" = ok ] && [[ "$line" == "renderer compare: opengl "* ]] && [ "$(cat "$WORK/opengl/status.txt")" = 0 ]; then
  echo "renderer compare: $renderer; $line"
else
  echo "renderer compare: FAILED with OpenGL: ${verdict} (${line:-no comparison}, status $(cat "$WORK/opengl/status.txt"))"
  sed 's/^/  stderr: /' "$WORK/opengl/stderr.txt" | head -5
  failures=$((failures + 1))
fi

run_race software YelkRenderer=software
renderer=$(grep -m1 '^renderer: ' "$WORK/software/stdout.txt")
line=$(grep -m1 '^renderer compare: ' "$WORK/software/stdout.txt")
verdict=$(judge "$line" 0 0)
if [ "$renderer" = "renderer: software" ] && [ "$verdict" = ok ] && [[ "$line" == "renderer compare: software "* ]]; then
  echo "renderer compare: forced off, $renderer; $line"
else
  echo "renderer compare: FAILED forced off: ${renderer:-no renderer line}, ${verdict} (${line:-no comparison})"
  sed 's/^/  stderr: /' "$WORK/software/stderr.txt" | head -5
  failures=$((failures + 1))
fi

# The user settings force it off too: Renderer=software in [YelkStandin].
mkdir -p "$WORK/settings/Saved/Config"
printf '[YelkStandin]\nRenderer=software\n' >"$WORK/settings/Saved/Config/GameUserSettings.ini"
DISPLAY=":$DISPLAY_NUMBER" WAYLAND_DISPLAY= SDL_VIDEODRIVER= SDL_AUDIODRIVER=dummy YELK_RENDERER= YELK_PROJECT_DIR="$WORK/settings" \
  timeout 120 "$GAME" YelkTrack=OKRUH YelkCar=ZUBR YelkNoAudio YelkQuit=1 >"$WORK/settings/stdout.txt" 2>"$WORK/settings/stderr.txt"
renderer=$(grep -m1 '^renderer: ' "$WORK/settings/stdout.txt")
if [ "$renderer" = "renderer: software" ]; then
  echo "renderer compare: forced off in the user settings, $renderer"
else
  echo "renderer compare: FAILED forced off in the user settings: ${renderer:-no renderer line}"
  failures=$((failures + 1))
fi

if ((failures > 0)); then
  exit 1
fi
echo "renderer compare: the OpenGL frame matches the software renderer's"
