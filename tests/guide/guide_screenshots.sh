#!/usr/bin/env bash
# The user guide's pictures, taken from the editor qvhost opens over a fixed
# clip (ffmpeg's test pattern, 640 x 480 at 29.97, frame 40) and a fixed show
# (guide_show.json, three pictures), driven with real input. Every picture is
# checked for what it must show before it is kept; the pictures land in
# BUILD/artefacts/guide/ (update-docs.sh copies them into docs/).
#
# usage: guide_screenshots.sh SOURCE BUILD editor|menu-panels
#   editor        the main window, the stage with its motion path, the
#                 timeline in both modes, both forms of the keyframe options
#   menu-panels   the advanced options and the colour chooser, from the menus
set -uo pipefail
source_dir=$1
build=$2
part=${3:-editor}
source "$source_dir/tests/editor/qvhost_editor.sh"

shots="$build/artefacts/guide"
work="$shots/work-$part"
rm -rf "$work"
mkdir -p "$work"
case $part in
  editor) rm -f "$shots"/guide-{main-window,timeline-one-row,timeline-all-rows,stage-motion-path}.png \
            "$shots"/guide-keyframe-options-{short,full}.png ;;
  menu-panels) rm -f "$shots"/guide-{advanced-options,colour-chooser}.png ;;
  *) echo "usage: guide_screenshots.sh SOURCE BUILD editor|menu-panels" >&2; exit 2 ;;
esac
cd "$work" || exit 1
export WINEPREFIX="$build/wineprefix"
"$source_dir/cmake/wine-run" reg add 'HKCU\Software\Wine\AppDefaults\qvhost.exe\X11 Driver' \
  /v Managed /d N /f >/dev/null 2>&1

# Fixed settings for the run (4:3 stage at 100 %, no motion path or safe
# area), the user's own put back afterwards.
settings="$WINEPREFIX/drive_c/users/Public/Quorvantile.ini"
if [ -f "$settings" ]; then cp "$settings" settings.before; fi
restore_settings() {
  if [ -f "$work/settings.before" ]; then cp "$work/settings.before" "$settings"; else rm -f "$settings"; fi
}
trap restore_settings EXIT
printf '[Quorvantile]\r\nAspectMode=7500\r\nScale=100\r\nAutoAddKey=1\r\nShowCameraPath=0\r\nShowTVSafe=0\r\n' \
  > "$settings"

cp "$source_dir"/tests/guide/*.png "$source_dir/tests/guide/guide_show.json" .
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=640x480:rate=30000/1001 -frames:v 150 -c:v ffv1 clip.mkv ||
  exit 1
$qvtool show make guide_show.json --out guide.qvs >/dev/null || exit 1
cp guide.qvs edited.qvs

# --- Pixels ------------------------------------------------------------------
# The screen into NAME.png.
shoot() { import -window root "$1.png"; }
# Without the dates PNG writes: the same pixels give the same file.
crop() { convert "$1" -crop "${4}x${5}+$2+$3" +repage -strip "$6"; }
# "#RRGGBB" of one pixel.
pixel() { convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- | awk 'NR == 2 { print $3 }'; }
# How many pixels of the area are exactly COLOUR.
count_colour() {
  convert "$1" -crop "${4}x${5}+$2+$3" +repage -fill black +opaque "$6" -fill white -opaque "$6" \
    -format '%[fx:round(mean*w*h)]' info:
}
# How many pixels of the area differ between two shots; and the box holding them.
differing() { convert "$1" -crop "${5}x${6}+$3+$4" +repage a.png; convert "$2" -crop "${5}x${6}+$3+$4" +repage b.png
  compare -metric AE a.png b.png null: 2>&1 | cut -d' ' -f1; }
changed_box() {
  convert "$1" -crop "${5}x${6}+$3+$4" +repage a.png; convert "$2" -crop "${5}x${6}+$3+$4" +repage b.png
  compare a.png b.png -compose src -highlight-color white -lowlight-color black mask.png 2>/dev/null
  convert mask.png -format '%@' info:
}
# Channels of two "#RRGGBB" colours within 48 of each other.
near_colour() {
  local a=${1#\#} b=${2#\#} i
  for i in 0 2 4; do
    local d=$((16#${a:$i:2} - 16#${b:$i:2}))
    [ "${d#-}" -le 48 ] || return 1
  done
}

# --- Windows ---------------------------------------------------------------
# The editor's windows by what xwininfo says of them: "ID W H X Y" of the
# main window, the stage (the largest of the unnamed ones), the timeline
# (the unnamed one below the stage) and any other (an open menu).
windows() {
  xwininfo -root -children 2>/dev/null | awk '
    /"qvhost.exe" "qvhost.exe"/ {
      id = $1; named = ($2 != "(has"); name = named ? $2 : ""
      if (match($0, /[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+/)) {
        g = substr($0, RSTART, RLENGTH); gsub(/[x+]/, " ", g); split(g, v, " ")
        if (v[1] > 1 && v[2] > 1) print (named ? name : "-"), id, v[1], v[2], v[3], v[4]
      }
    }'
}
find_windows() {
  local list
  list=$(windows)
  read -r _ main_id main_w main_h main_x main_y < <(echo "$list" | grep '^"Brindlecot' | head -n1)
  read -r _ stage_id stage_w stage_h stage_x stage_y < <(echo "$list" | awk '$1 == "-" { print $3 * $4, $0 }' |
    sort -n | tail -n1 | cut -d' ' -f2-)
  read -r _ timeline_id timeline_w timeline_h timeline_x timeline_y < <(echo "$list" |
    awk -v top="${stage_y:-0}" -v h="${stage_h:-0}" '$1 == "-" && $6 > top + h / 2' | head -n1)
  menus=$(echo "$list" | awk -v s="${stage_id:-}" -v t="${timeline_id:-}" '$1 == "-" && $2 != s && $2 != t' |
    wc -l)
}

# Waits, at most SECONDS, until the command succeeds; polls every tenth of a second.
wait_until() {
  local seconds=$1
  shift
  local end=$((SECONDS + seconds))
  while ! "$@"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}
# The screen holds still: two shots a third of a second apart are the same
# (drawing has ended).
screen_still() {
  import -window root still-a.png && sleep 0.3 && import -window root still-b.png &&
    [ "$(compare -metric AE still-a.png still-b.png null: 2>&1 | cut -d' ' -f1)" = 0 ]
}
# The stage window's area differs from SHOT, and the screen holds still.
stage_changed_from() {
  find_windows
  shoot now || return 1
  [ "$(differing "$1" now.png "$stage_x" "$stage_y" "$stage_w" "$stage_h")" != 0 ] && screen_still
}
stage_back_to() {
  find_windows
  shoot now || return 1
  [ "$(differing "$1" now.png "$stage_x" "$stage_y" "$stage_w" "$stage_h")" = 0 ]
}
editor_windows_up() {
  find_windows
  [ -n "${main_id:-}" ] && [ -n "${stage_id:-}" ] && [ -n "${timeline_id:-}" ]
}
menu_open() { find_windows; [ "$menus" -gt 0 ]; }
menu_closed() { find_windows; [ "$menus" = 0 ]; }
timeline_taller_than() { find_windows; [ "${timeline_h:-0}" -gt "$1" ]; }

# The stage picture's top-left on the screen: the first pixel that is not the
# stage's grey, across the middle of the stage window and down its middle.
find_stage_picture() {
  local s=$1
  stage_left=$(convert "$s" -crop "${stage_w}x1+$stage_x+$((stage_y + stage_h / 2))" +repage -depth 8 txt:- |
    awk -F'[,: ]+' 'NR > 1 && $0 !~ /#C0C0C0/ && $1 > 0 { print $1; exit }')
  stage_top=$(convert "$s" -crop "1x${stage_h}+$((stage_x + stage_w / 2))+$stage_y" +repage -depth 8 txt:- |
    awk -F'[,: ]+' 'NR > 1 && $0 !~ /#C0C0C0/ && $2 > 0 { print $2; exit }')
  stage_left=$((stage_x + ${stage_left:-0}))
  stage_top=$((stage_y + ${stage_top:-0}))
}

# The keys go to the main window, which holds the menu bar.
keys_to_main() { xdotool windowfocus --sync "$main_id" key "$@"; }
# A menu by its place in the bar and an item counted from the first (Down)
# or from the last (Up), with the keyboard.
menu_command() {
  local rights=$1
  shift
  keys_to_main alt $rights Down
  wait_until 10 menu_open || return 1
  xdotool key "$@" Return
  wait_until 10 menu_closed
}

# The shot's area as the picture NAME, kept only while every check so far
# has passed: a picture that may show the wrong thing is never left behind.
keep() {
  [ "$failures" = 0 ] || { echo "not kept: $6"; return 1; }
  crop "$1" "$2" "$3" "$4" "$5" "$shots/$6" && echo "picture: $shots/$6 (${4}x$5)"
}
# The panel that came over the stage since the shot BEFORE: shot as NAME,
# checked to be a titled panel whose size meets SIZE (a test on panel_w and
# panel_h), kept with a margin as PICTURE and closed by Escape.
#   panel_shot NAME BEFORE "TEXT" "SIZE" PICTURE
panel_shot() {
  local name=$1 before=$2 text=$3 size=$4 picture=$5
  shoot "$name"
  box=$(changed_box "$before" "$name.png" "$stage_x" "$stage_y" "$stage_w" "$stage_h")
  check "$text ($box)" "panel_in_box $name.png \"\$box\" && $size"
  keep "$name.png" $((panel_x - 24)) $((panel_y - 24)) $((panel_w + 48)) $((panel_h + 48)) "$picture"
  keys_to_main Escape
}

# A panel drawn by the editor: the box that changed, its black title bar at
# its top and the panel's grey below it.
panel_in_box() {
  local s=$1 box=$2
  local w h x y
  read -r w h x y < <(echo "$box" | tr 'x+' '  ')
  panel_w=$w panel_h=$h panel_x=$((stage_x + x)) panel_y=$((stage_y + y))
  [ "$(pixel "$s" $((panel_x + 10)) $((panel_y + 12)))" = "#000000" ] &&
    [ "$(pixel "$s" $((panel_x + 2)) $((panel_y + 40)))" = "#C0C0C0" ]
}

# --- The run ---------------------------------------------------------------
open_editor edited.qvs
check "the editor opened" '[ -n "$editor_window" ]'
[ -n "$editor_window" ] || exit 1
check "the stage and the timeline came up with the main window" 'wait_until 30 editor_windows_up'
wait_until 30 screen_still
shoot first; first=first.png

# Frame 40, the star's second key: Tab goes to the next key.
keys_to_main Tab
check "Tab moved the stage to the next key" 'wait_until 20 stage_changed_from "$first"'
shoot frame40; frame40=frame40.png
find_windows
find_stage_picture "$frame40"
echo "main $main_w x $main_h at $main_x,$main_y; stage $stage_w x $stage_h at $stage_x,$stage_y," \
  "picture at $stage_left,$stage_top; timeline $timeline_w x $timeline_h at $timeline_x,$timeline_y"
# Stage points no picture covers at frame 40 show the clip's frame 40.
ffmpeg -nostdin -v error -y -i clip.mkv -vf "select=eq(n\,40)" -frames:v 1 clip40.png
clip_shows() {
  local x y
  for point in "40 40" "600 60" "200 470" "440 460" "600 300"; do
    read -r x y <<<"$point"
    near_colour "$(pixel "$1" $((stage_left + x)) $((stage_top + y)))" "$(pixel clip40.png "$x" "$y")" || return 1
  done
}

if [ "$part" = editor ]; then
  check "the stage shows the clip's frame under the show" 'clip_shows "$frame40"'
  check "the main window is titled" 'xdotool getwindowname "$main_id" | grep -q "^Brindlecot Quorvantile"'
  keep "$frame40" 0 0 "$(xdotool getdisplaygeometry | cut -d' ' -f1)" "$(xdotool getdisplaygeometry | cut -d' ' -f2)" \
    guide-main-window.png

  # The timeline in its one-row mode, with the status area's picture and
  # rows buttons left of it: one cyan track.
  rows_x=$((timeline_x - 34)) rows_y=$((timeline_y - 6))
  rows_w=$((timeline_w + 34)) rows_h=$((main_y + main_h + main_x - rows_y))
  one_row_h=$timeline_h
  # The current-frame line, red, at frame 40 (60 pixels a ten frames).
  check "the timeline's red line is at frame 40" \
    '[ "$(count_colour "$frame40" $((timeline_x + 1 + 40 * 60 / 10 + 2)) "$timeline_y" 4 "$timeline_h" "#FF0000")" -ge 40 ]'
  check "one row: a cyan track and no yellow one" \
    '[ "$(count_colour "$frame40" "$timeline_x" "$timeline_y" "$timeline_w" "$timeline_h" "#00FFFF")" -gt 2000 ] &&
     [ "$(count_colour "$frame40" "$timeline_x" "$timeline_y" "$timeline_w" "$timeline_h" "#FFFF00")" = 0 ]'
  keep "$frame40" "$rows_x" "$rows_y" "$rows_w" "$rows_h" guide-timeline-one-row.png

  # The rows button, left of the timeline at the bottom of the status area:
  # all rows, the selected picture's track yellow, the others cyan.
  client_left=$((main_x < 0 ? 0 : main_x)) client_bottom=$((main_y + main_h + main_x))
  xdotool mousemove --sync $((client_left + timeline_x - 14)) $((client_bottom - 22)) click 1
  check "the rows button made the timeline taller" 'wait_until 20 timeline_taller_than "$one_row_h"'
  wait_until 20 screen_still
  shoot rows; rows=rows.png
  # The stage is laid out again above the taller timeline.
  find_windows
  find_stage_picture "$rows"
  check "all rows: a yellow track and cyan ones" \
    '[ "$(count_colour "$rows" "$timeline_x" "$timeline_y" "$timeline_w" "$timeline_h" "#FFFF00")" -gt 2000 ] &&
     [ "$(count_colour "$rows" "$timeline_x" "$timeline_y" "$timeline_w" "$timeline_h" "#00FFFF")" -gt 4000 ]'
  rows_y=$((timeline_y - 6)) rows_h=$((main_y + main_h + main_x - rows_y))
  keep "$rows" "$rows_x" "$rows_y" "$rows_w" "$rows_h" guide-timeline-all-rows.png

  # Options > Show Motion Path: the star's path, each key a red circle.
  menu_command "Right Right" Down
  check "Show Motion Path drew on the stage" 'wait_until 20 stage_changed_from "$rows"'
  shoot path; path=path.png
  red_at_keys() {
    local x y
    for point in "200 300" "440 150" "440 300"; do
      read -r x y <<<"$point"
      [ "$(count_colour "$1" $((stage_left + x - 4)) $((stage_top + y - 4)) 9 9 "#FF0000")" -ge "$2" ] || return 1
    done
  }
  check "the motion path has a red circle at the star's other keys" 'red_at_keys "$path" 6'
  check "and there were none before" '! red_at_keys "$rows" 1'
  keep "$path" $((stage_left - 10)) $((stage_top - 10)) 660 526 guide-stage-motion-path.png
  # Off again while the main window has the keys (a click on the timeline
  # takes them): the editor writes its view settings as it closes.
  menu_command "Right Right" Down
  check "Show Motion Path again took the path away" 'wait_until 20 stage_changed_from "$path"'
  shoot plain; plain=plain.png
  check "and its circles" '! red_at_keys "$plain" 1'

  # A right click on the star: the keyframe options, short form.
  xdotool mousemove --sync $((stage_left + 280)) $((stage_top + 110)) click 3
  check "a right click on the picture opened a panel" 'wait_until 20 stage_changed_from "$plain"'
  panel_shot short "$plain" "it is the short form: a titled panel of five rows" \
    '[ "$panel_h" -ge 150 ] && [ "$panel_h" -le 230 ]' guide-keyframe-options-short.png
  check "Escape closed it" 'wait_until 20 stage_back_to "$plain"'

  # A right click on the star's key at frame 40 on the timeline: the full form.
  xdotool mousemove --sync $((timeline_x + 1 + 40 * 60 / 10 + 4 + 2)) $((timeline_y + 1 + 22)) click 3
  check "a right click on a key opened a panel" 'wait_until 20 stage_changed_from "$plain"'
  panel_shot full "$plain" "it is the full form: a titled panel of twelve rows" \
    '[ "$panel_h" -ge 300 ]' guide-keyframe-options-full.png
  check "Escape closed it" 'wait_until 20 stage_back_to "$plain"'
else
  # Render > Advanced Options (the menu's last item), drawn at 50,50.
  menu_command "Right Right Right Right" Up
  check "Advanced Options opened a panel" 'wait_until 20 stage_changed_from "$frame40"'
  panel_shot advanced "$frame40" "a titled panel of six rows" '[ "$panel_h" -ge 150 ]' guide-advanced-options.png
  check "Escape closed it" 'wait_until 20 stage_back_to "$frame40"'

  # Picture > Tint Brush (third from the end): the colour chooser, 230 x 230.
  menu_command "Right Right Right" Up Up Up
  check "Tint Brush opened the colour chooser" 'wait_until 20 stage_changed_from "$frame40"'
  panel_shot chooser "$frame40" "a titled panel of 230 x 230" \
    '[ "$panel_w" -ge 228 ] && [ "$panel_w" -le 234 ]' guide-colour-chooser.png
fi

keys_to_main ctrl+q
finish_editor
restore_settings
check "Ctrl+Q applied (status $status)" '[ "$status" = 0 ]'
rm -f a.png b.png mask.png still-a.png still-b.png
echo "$failures failed"
[ "$failures" = 0 ]
