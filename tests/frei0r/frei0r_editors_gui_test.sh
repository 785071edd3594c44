#!/usr/bin/env bash
# Kdenlive and Shotcut, started under Xvfb with a project whose clip has the
# Quorvantile effect: the editor reads the effect's description (each says
# so in its log), the clip is
# selected and its effect panel opened, and the screenshot must show the
# show's picture composed over the clip, a colour the plain clip (grey) and
# the editors' own windows do not have. The screenshots are kept:
#   BUILD/frei0r_editors_gui_test/kdenlive.png, shotcut.png
# Skipped (77), saying so, when either editor is not installed
# (scripts/bootstrap --editors installs both).
#   frei0r_editors_gui_test.sh SOURCE BUILD
set -euo pipefail
source=$1 build=$2
missing=()
for program in kdenlive shotcut Xvfb xdotool dbus-run-session; do
  command -v $program >/dev/null || missing+=($program)
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "frei0r_editors_gui_test: skipped: ${missing[*]} not installed (scripts/bootstrap --editors installs the editors)"
  exit 77
fi
work="$build/frei0r_editors_gui_test"
rm -rf "$work"
mkdir -p "$work/home" "$work/run" "$work/data/kdenlive/effects"
chmod 700 "$work/run"
fail() { echo "frei0r_editors_gui_test: $*" >&2; exit 1; }

# A grey clip of five seconds, and a show whose magenta picture crosses it
# at 80 % opacity: composed, about rgb(230, 26, 230).
width=640 height=480 frames=125
ffmpeg -nostdin -v error -f lavfi -i color=c=0x808080:size=${width}x$height:rate=25 -frames:v $frames \
  -c:v ffv1 -pix_fmt bgr0 "$work/clip.mkv"
ffmpeg -nostdin -v error -f lavfi -i color=c=0xFF00FF:size=200x150 -frames:v 1 -pix_fmt bgr24 "$work/magenta.bmp"
"$build/bin/frei0r_make_show" "$work/show.qvs" 2 $frames "$work/magenta.bmp" >/dev/null
for file in effect.kdenlive effect.mlt; do
  "$source/tests/frei0r/projects/fill_project.sh" "$source/tests/frei0r/projects/$file.in" "$work/$file" \
    "$work" "$work/clip.mkv" "$work/show.qvs" $width $height $frames
done

# Where each editor finds the filter and its description, nothing outside
# this folder touched: Kdenlive reads effects from its data folder; Shotcut
# only from beside its program, so a copy of the program runs with a data
# folder of links to the installed one's and the filter's folder added.
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data"
export FREI0R_PATH="$build/bin/frei0r-1"
cp "$source/host/frei0r/kdenlive/frei0r_quorvantile.xml" "$work/data/kdenlive/effects/"
shotcut_share=$(realpath "$(dirname "$(realpath "$(command -v shotcut)")")/../share/shotcut")
mkdir -p "$work/shotcut/bin" "$work/shotcut/share/shotcut/qml/filters"
cp "$(realpath "$(command -v shotcut)")" "$work/shotcut/bin/shotcut"
for entry in "$shotcut_share"/*; do
  [ "$(basename "$entry")" = qml ] || ln -s "$entry" "$work/shotcut/share/shotcut/"
done
for entry in "$shotcut_share"/qml/*; do
  [ "$(basename "$entry")" = filters ] || ln -s "$entry" "$work/shotcut/share/shotcut/qml/"
done
for entry in "$shotcut_share"/qml/filters/*; do ln -s "$entry" "$work/shotcut/share/shotcut/qml/filters/"; done
cp -r "$source/host/frei0r/shotcut/quorvantile" "$work/shotcut/share/shotcut/qml/filters/"

# A display of our own.
exec 3< <(exec Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp 2>"$work/xvfb.err")
xvfb=$!
editor=""
cleanup() {
  if [ -n "$editor" ]; then kill -KILL -- -"$editor" 2>/dev/null || true; fi
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
read -r -t 30 display <&3 || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
export DISPLAY=:$display

# Pixels of the screenshot near the composed colour.
composed_pixels() {  # PNG
  ffmpeg -nostdin -v error -i "$1" -f rawvideo -pix_fmt rgb24 - | python3 -c '
import sys
data = sys.stdin.buffer.read()
print(sum(1 for i in range(0, len(data) - 2, 3)
          if data[i] > 200 and data[i + 1] < 60 and data[i + 2] > 200))'
}
# Waits for a visible window whose name matches, at most SECONDS; its id.
wait_window() {  # NAME SECONDS
  local id deadline=$((SECONDS + $2))
  while ((SECONDS < deadline)); do
    if id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.5
  done
  return 1
}
# Takes screenshots until the composed picture shows, at most SECONDS.
wait_composed() {  # PNG SECONDS
  local deadline=$((SECONDS + $2)) count=0
  while ((SECONDS < deadline)); do
    import -window root "$1"
    count=$(composed_pixels "$1")
    ((count > 2000)) && return 0
    sleep 1
  done
  echo "$count"
  return 1
}
# Starts an editor in its own session and process group.
start() {  # LOG COMMAND...
  local log=$1
  shift
  setsid dbus-run-session -- "$@" >"$log" 2>&1 &
  editor=$!
}
# Ends the editor's process group: asked, then told after ten seconds.
stop() {
  local deadline=$((SECONDS + 10))
  kill -- -"$editor" 2>/dev/null || true
  while kill -0 -- -"$editor" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.2; done
  kill -KILL -- -"$editor" 2>/dev/null || true
  wait "$editor" 2>/dev/null || true
  editor=""
}

# Kdenlive: the project's window, maximised; the clip clicked on the
# timeline and the effect stack shown.
start "$work/kdenlive.log" kdenlive "$work/effect.kdenlive"
window=$(wait_window "^effect / " 120) || fail "Kdenlive opened no window for the project: $(tail -n 5 "$work/kdenlive.log")"
xdotool windowmove "$window" 0 0 windowsize "$window" 1600 1000
sleep 2
source "$source/tests/frei0r/editor_clicks.sh"
kdenlive_show_effect
count=$(wait_composed "$work/kdenlive.png" 60) || fail "Kdenlive's screenshot does not show the show composed ($count pixels)"
grep -q 'XML parsing of  "frei0r.quorvantile"' "$work/kdenlive.log" || fail "Kdenlive did not read the effect's description"
if grep -q "^quorvantile: " "$work/kdenlive.log"; then
  fail "the filter had something to say in Kdenlive: $(grep "^quorvantile: " "$work/kdenlive.log")"
fi
stop

# Shotcut: the filter in its list, then the same.
start "$work/shotcut.log" "$work/shotcut/bin/shotcut" --noupgrade --appdata "$work/shotcut-data" "$work/effect.mlt"
window=$(wait_window "^effect.mlt" 120) || fail "Shotcut opened no window for the project: $(tail -n 5 "$work/shotcut.log")"
grep -q 'added filter "Quorvantile Show"' "$work/shotcut.log" || fail "Shotcut did not add the Quorvantile filter"
xdotool windowmove "$window" 0 0 windowsize "$window" 1600 1000
sleep 2
shotcut_show_filter
count=$(wait_composed "$work/shotcut.png" 60) || fail "Shotcut's screenshot does not show the show composed ($count pixels)"
stop
echo "frei0r_editors_gui_test: Kdenlive and Shotcut show the effect on the clip ($work/kdenlive.png, shotcut.png)"
