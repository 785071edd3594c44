#!/usr/bin/env bash
# A picture whose file has moved: the show names pictures\small_stripes.bmp,
# which is now in moved\. With picture errors off the editor opens without a
# word; Render > Advanced Options with "Show Pic Errors" ticked reloads the
# pictures and says the missing one is missing; the options again, with the
# alternative folder chosen through its dialog (a file of moved\ picked) and
# the errors off, reload without a word. The settings keep the folder, qvtool
# finds every picture, and the applied show renders as composed in-process.
#
# usage: journey_moved_picture.sh SOURCE BUILD COMPARE.exe
set -uo pipefail
source_dir=$1 build=$2 compare=$3
source "$source_dir/tests/journeys/journey_steps.sh"
journey_setup moved_picture

mkdir pictures moved
mv small_disc.tga small_disc.bmp pictures/
mv small_stripes.bmp moved/
$qvtool show dump small.qvs | tr -d '\r' | sed 's/"path": "small_/"path": "pictures\\\\small_/' > moved.json
$qvtool show make moved.json --out show.qvs >/dev/null
problems=$($qvtool show check show.qvs 2>&1 | tr -d '\r')
check "qvtool misses the moved picture" 'echo "$problems" | grep -qx "problem: picture 1 file: pictures.small_stripes.bmp is missing; .*"'

journey_open show.qvs
check "the editor opens without a message" '[ -n "$stage_window" ] && ! other_window'
# The options panel on the stage at 50,50: rows 20 pixels apart from 36.
advanced_options() {
  menu Render Down Down Down Return && wait_for "find_panel $((stage_x + 50))" 50
}
check "Render > Advanced Options opens on the stage" 'advanced_options'
shot options
# Escape cancels it (a click would repaint the stage on its release anyway).
focus_main
keys Escape
check "Escape closes it and the stage is painted again where it was" \
  'wait_for "[ \"\$(pixel $((stage_x + 60)) $((stage_y + 64)))\" = 192,192,192 ]" 50'
check "Render > Advanced Options again" 'advanced_options'
tick_x=$((panel_e + 22))
xdotool mousemove --sync "$tick_x" "$(panel_row_y 3)" click 1
ok_x=$((panel_e + panel_w - 20))
xdotool mousemove --sync "$ok_x" "$(panel_row_y 6)" click 1
check "with errors shown the reload says the picture is missing" 'wait_for other_window 100'
shot missing
check "the message is answered" 'answer Return'
check "Advanced Options again" 'advanced_options'
folder_row() { screen_sum $((panel_e + 16)) $((panel_y + 36 + 40)) $((panel_w - 8)) 16; }
empty_row=$(folder_row)
xdotool mousemove --sync $((panel_e + 40)) "$(panel_row_y 2)" click 1
check "the folder row asks for a file of the folder" 'type_into "$(winpath "$work/moved/small_stripes.bmp")"'
check "the folder is shown" 'wait_for "[ \"\$(folder_row)\" != \"$empty_row\" ]" 50'
shot folder
xdotool mousemove --sync "$tick_x" "$(panel_row_y 3)" click 1
xdotool mousemove --sync "$ok_x" "$(panel_row_y 6)" click 1
check "the stage is painted again where the panel was" \
  'wait_for "[ \"\$(pixel $((stage_x + 60)) $((stage_y + 64)))\" = 192,192,192 ]" 50'
xdotool windowfocus --sync "$stage_window"
# A message would hold the editor: Ctrl+Q would neither apply nor close.
keys ctrl+q
journey_finish
check "Ctrl+Q applies after a reload without messages (status $status)" '[ "$status" = 0 ]'
ini=$(tr -d '\r' < "$plugin_settings")
folder=$(winpath "$work/moved/")
check "the settings keep the folder and the errors off ($(echo "$ini" | grep -e AltImage -e ShowPic | tr '\n' ' '))" \
  'echo "$ini" | grep -qxF "AltImageFolder=$folder" && echo "$ini" | grep -qx ShowPicError=0'
check "qvtool finds every picture through the folder" \
  '[ "$($qvtool show check show.qvs | tr -d "\r")" = "sound, pictures: 3" ]'
check "the moved picture's path stays as the show had it" \
  '[ "$(picture_field show.qvs 1 path)" = "\"pictures\\\\small_stripes.bmp\"" ]'
check "the moved picture's state at frame 3 is the show's ($(applied_state show.qvs 3 1 centreX centreY width))" \
  '[ "$(applied_state show.qvs 3 1 centreX centreY width)" = "$(applied_state small.qvs 3 1 centreX centreY width)" ]'
check "the applied show renders as composed in-process" 'render_matches show.qvs applied'
journey_took
echo "$failures failed"
[ "$failures" = 0 ]
