#!/usr/bin/env bash
# A show built from nothing: three pictures loaded through the open dialog
# (Ctrl+L, the name typed); the first moved at frame 0, sized at frame 4 and
# turned at frame 8 by its handles on the stage, each release keying the
# frame (Auto-Add Keys); the key at 4 given the ease None, speed 77 and No
# Curves in its keyframe options from a right click on the timeline; applied
# with Ctrl+Q and rendered.
#
# usage: journey_build.sh SOURCE BUILD COMPARE.exe
set -uo pipefail
source_dir=$1 build=$2 compare=$3
source "$source_dir/tests/journeys/journey_steps.sh"
journey_setup build

journey_open built.qvs
check "the editor opened on a new show" '[ -n "$stage_window" ]'
for picture in small_disc.bmp small_stripes.bmp small_disc.tga; do
  focus_main
  keys ctrl+l
  check "Ctrl+L asks for $picture, which is typed in" 'type_into "$(winpath "$work/$picture")"'
done
# The picture loaded last is picture 0, selected, 48 x 36 at 320,240.
read -r cx cy < <(stage_point 320 240)
check "picture 0 moved 100 left and 60 up at frame 0" 'drag $cx $cy $((cx - 100)) $((cy - 60))'
xdotool windowfocus --sync "$stage_window"
keys plus plus plus plus
# Its bottom-right corner, now at 244,198, sizes it (proportions kept).
read -r x y < <(stage_point 244 198)
check "picture 0 sized by its corner at frame 4" 'drag $x $y $((x + 56)) $((y + 52))'
xdotool windowfocus --sync "$stage_window"
keys plus plus plus plus
# Its top-left corner, at 140,120, turns it: 30 pixels right, 15 degrees.
read -r x y < <(stage_point 140 120)
check "picture 0 turned by its corner at frame 8" 'drag $x $y $((x + 30)) $y'
shot turned
# The timeline: 12 pixels a frame from 4; a right click at frame 8 finds the
# first key less than 7 frames away, the key at 4. Its options open in full
# on the stage, anchored at the click less 250 from the left.
xdotool mousemove --sync $((timeline_x + 8 * 12 + 4)) $((timeline_y + 22)) click 3
check "the keyframe options open" \
  'wait_for "find_panel $((stage_x + timeline_x - stage_x + 8 * 12 + 4 - 250))" 50'
shot options
# Row 9 "None", row 10 the speed slider (0 to 100 over W - 34 pixels from
# E + 16; its box shows one less than the value), row 11 "No Curves".
xdotool mousemove --sync $((panel_e + 20)) "$(panel_row_y 9)" click 1
# A speed of 77 is stored as 76 (even speeds only): the first pixel whose
# value is 76 or 77 (a pixel is more than one step when W - 34 < 100).
speed_x=$(awk -v e="$panel_e" -v w="$panel_w" 'BEGIN {
  for (x = e + 16; x <= e + w - 18; x++) { v = int((x - e - 16) / (w - 34) * 100); if (v == 76 || v == 77) { print x; exit } } }')
xdotool mousemove --sync "$speed_x" "$(panel_row_y 10)" click 1
before=$(screen_sum $((panel_e + 16)) $((panel_y + 36 + 220)) 14 16)
xdotool mousemove --sync $((panel_e + 20)) "$(panel_row_y 11)" click 1
check "No Curves is ticked" 'wait_for "[ \"\$(screen_sum $((panel_e + 16)) $((panel_y + 36 + 220)) 14 16)\" != \"$before\" ]" 50'
shot eases
# OK, in the row after the last.
xdotool mousemove --sync $((panel_e + panel_w - 20)) "$(panel_row_y 12)" click 1
xdotool windowfocus --sync "$stage_window"
keys ctrl+q
journey_finish
check "Ctrl+Q applies (status $status)" '[ "$status" = 0 ]'
check "three pictures are applied" '[ "$($qvtool show check built.qvs | tr -d "\r")" = "sound, pictures: 3" ]'
keys0=$(stored_keys built.qvs 0 time centreX centreY width height rotation easeCode)
check "picture 0 keyed at the frames visited, moved, sized, turned 15 degrees, eased 4077 ($keys0)" \
  '[ "$keys0" = "0 220 180 48 36 0 0;4 220 180 160 120 0 4077;8 220 180 160 120 15 0;" ]'
check "at frame 8 it is turned 15 degrees ($(applied_state built.qvs 8 0 rotation width))" \
  '[ "$(applied_state built.qvs 8 0 rotation width)" = "15 160" ]'
check "the other two pictures keep their first key at the centre" \
  '[ "$(stored_keys built.qvs 1 time centreX centreY)$(stored_keys built.qvs 2 time centreX centreY)" = "0 320 240;0 320 240;" ]'
check "the applied show renders as composed in-process" 'render_matches built.qvs applied'
journey_took
echo "$failures failed"
[ "$failures" = 0 ]
