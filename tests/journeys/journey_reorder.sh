#!/usr/bin/env bash
# A saved show loaded with Ctrl+O; the timeline shown with all rows (the
# status area's rows button) and the first picture's track dragged by its
# first key below the third (it lands at index 2, as MovePicture drops it);
# its brush set to Tint with the hue strip's left end in the colour chooser
# (pure red, 0x0000FF); a key added at the end, undone and redone, each
# saved with Ctrl+S; the show loaded again and applied. The saved and the
# applied show are the same, and render as composed in-process.
#
# usage: journey_reorder.sh SOURCE BUILD COMPARE.exe
set -uo pipefail
source_dir=$1 build=$2 compare=$3
source "$source_dir/tests/journeys/journey_steps.sh"
journey_setup reorder

# The first picture's tint is green, so that the chooser's red shows.
$qvtool show dump small.qvs | tr -d '\r' | sed '0,/"tintColour": 255/s//"tintColour": 65280/' > green.json
$qvtool show make green.json --out saved.qvs >/dev/null
cp saved.qvs before.qvs
check "the first picture's tint starts green" '[ "$(picture_field before.qvs 0 tintColour)" = 65280 ]'
journey_open applied.qvs
check "the editor opened on a new show" '[ -n "$stage_window" ]'
focus_main
keys ctrl+o
check "Ctrl+O asks for a show, which is typed in" 'type_into "$(winpath "$work/saved.qvs")"'
check "the title names the loaded show" 'wait_for "title_is \"Brindlecot Quorvantile - saved\"" 100'

# The rows button, 14 left of the timeline and 22 above the screen's bottom.
one_row_top=$timeline_y
main_click $((timeline_left - 14)) 1002
check "the timeline grows to all rows" 'wait_for "find_panels && [ \$timeline_y -lt $one_row_top ]" 50'
# Rows 15 pixels apart, tracks from y 14, 16 high: the third track cyan.
row2_y=$((timeline_y + 14 + 30 + 8))
check "the timeline shows three tracks" 'wait_for "[ \"\$(pixel $((timeline_x + 60)) $row2_y)\" = 0,255,255 ]" 50'
shot all-rows
# The first key of the selected picture 0 is at x 4 to 16. Pressed on row
# 0, released on row 2 once the inverted track bar (top at 46) is there.
xdotool mousemove --sync $((timeline_x + 10)) $((timeline_y + 20)) mousedown 1
xdotool mousemove --sync $((timeline_x + 10)) $((timeline_y + 50))
check "the track bar follows the pointer" 'wait_for "[ \"\$(pixel $((timeline_x + 60)) $((timeline_y + 46)))\" != 0,255,255 ]" 50'
shot dragging
xdotool mouseup 1

# Picture > Tint Brush opens the chooser at 50,50 on the stage; cx = 165.
check "the Picture menu opened" 'menu Picture Down Down Down Down Down Down Return'
check "the colour chooser opens on the stage" 'wait_for "[ \"\$(pixel $((stage_x + 60)) $((stage_y + 64)))\" = 0,0,0 ]" 50'
# The hue strip's row (y0 + 129 to y0 + 148, y0 = 90) at cx - 100.
xdotool mousemove --sync $((stage_x + 65)) $((stage_y + 90 + 138)) click 1
check "the swatch turns pure red" 'wait_for "[ \"\$(pixel $((stage_x + 141)) $((stage_y + 90 + 72)))\" = 255,0,0 ]" 50'
shot chooser
# OK: x strictly between cx + 50 and cx + 100, y between 250 and 270.
xdotool mousemove --sync $((stage_x + 165 + 75)) $((stage_y + 50 + 210)) click 1
check "the chooser is cleared from the stage" \
  'wait_for "[ \"\$(pixel $((stage_x + 60)) $((stage_y + 64)))\" = 192,192,192 ]" 50'
xdotool windowfocus --sync "$stage_window"
keys End Return ctrl+z ctrl+s
check "Ctrl+S saves after the undo" 'wait_for "! cmp -s saved.qvs before.qvs" 100'
cp saved.qvs undone.qvs
keys ctrl+y ctrl+s
check "Ctrl+S saves after the redo" 'wait_for "! cmp -s saved.qvs undone.qvs" 100'
keys ctrl+o
check "Ctrl+O loads the saved show again" 'type_into "$(winpath "$work/saved.qvs")"'
xdotool windowfocus --sync "$stage_window"
keys ctrl+q
journey_finish
check "Ctrl+Q applies (status $status)" '[ "$status" = 0 ]'

files() { for s in 0 1 2; do picture_field "$1" $s path; done | tr '\n' ' '; }
check "the pictures were stripes, disc.bmp, disc.tga before ($(files before.qvs))" \
  '[ "$(files before.qvs)" = "\"small_disc.tga\" \"small_stripes.bmp\" \"small_disc.bmp\" " ]'
check "the first picture is dropped after the third ($(files applied.qvs))" \
  '[ "$(files applied.qvs)" = "\"small_stripes.bmp\" \"small_disc.bmp\" \"small_disc.tga\" " ]'
check "the moved picture has the Tint brush, red ($(picture_field applied.qvs 2 brush) $(picture_field applied.qvs 2 tintColour))" \
  '[ "$(picture_field applied.qvs 2 brush) $(picture_field applied.qvs 2 tintColour)" = "5000 255" ]'
check "the moved picture keeps its keys" \
  '[ "$(stored_keys applied.qvs 2 time centreX centreY)" = "$(stored_keys before.qvs 0 time centreX centreY)11 440 200;" ]'
check "the undone save holds no key at 11" \
  '[ "$(stored_keys undone.qvs 2 time centreX centreY)" = "$(stored_keys before.qvs 0 time centreX centreY)" ]'
check "the applied show is the saved one" '[ "$(show_text applied.qvs)" = "$(show_text saved.qvs)" ]'
check "undone, the moved picture moves at frame 3 as the first did ($(applied_state undone.qvs 3 2 centreX centreY))" \
  '[ "$(applied_state undone.qvs 3 2 centreX centreY)" = "$(applied_state before.qvs 3 0 centreX centreY)" ]'
check "applied, it is at the redone key at frame 11 ($(applied_state applied.qvs 11 2 centreX centreY))" \
  '[ "$(applied_state applied.qvs 11 2 centreX centreY)" = "440 200" ]'
check "the applied show renders as composed in-process" 'render_matches applied.qvs applied'
journey_took
echo "$failures failed"
[ "$failures" = 0 ]
