#!/usr/bin/env bash
# The stage's views: Render > 16:9 Aspect Ratio, the status area's 50 %
# zoom, Options > Show Motion Path; a click on the red circle of picture 0's
# key at frame 7 goes there, a drag moves the picture at that key; Home and
# Space play the show (at 1 frame/s, so that it lasts), K stops it, End
# and Enter key the last frame. The settings say 16:9, 50 % and
# the path; the applied show holds both keys and renders, on the 16:9
# stage, as composed in-process.
#
# usage: journey_view.sh SOURCE BUILD COMPARE.exe
set -uo pipefail
source_dir=$1 build=$2 compare=$3
source "$source_dir/tests/journeys/journey_steps.sh"
journey_setup view
journey_rate=1

cp small.qvs show.qvs
journey_open show.qvs
check "the editor opened" '[ -n "$stage_window" ]'
check "Render > 16:9 Aspect Ratio" 'menu Render Down Down Return'
check "Options > Show Motion Path" 'menu Options Down Down Return'
stage_width=853
# The zoom choices: 50 % is the row from b - 52 to b - 42, b the screen's bottom.
before=$(screen_sum "$stage_x" "$stage_y" "$stage_cw" "$stage_ch")
main_click 20 977
check "the stage is drawn again at 50 %" 'wait_for "[ \"\$(screen_sum $stage_x $stage_y $stage_cw $stage_ch)\" != \"$before\" ]" 50'
zoom=0.5
read -r kx ky < <(stage_point 440 200)
check "the key's red circle is drawn at 440,200 on the path" \
  'wait_for "[ \"\$(pixel $((kx - 3)) $ky)\" = 255,0,0 ]" 50'
shot path
read -r bx by < <(stage_point 853 480)
timecode() { screen_sum $((bx - 106)) $((by + 10)) 76 16; }
at_zero=$(timecode)
xdotool mousemove --sync "$kx" "$ky" click 1
check "a click on the circle goes to its frame" 'wait_for "[ \"\$(timecode)\" != \"$at_zero\" ]" 50'
# Picture 0 at frame 7 is centred on the key: 10 pixels right is 20 at 50 %.
check "the picture moved at frame 7" 'drag $((kx + 5)) $((ky + 5)) $((kx + 15)) $((ky + 5))'
xdotool windowfocus --sync "$stage_window"
keys Home
wait_for "[ \"\$(timecode)\" = \"$at_zero\" ]" 50
xdotool key space
check "Space plays: the timecode moves" 'wait_for "[ \"\$(timecode)\" != \"$at_zero\" ]" 50'
shot playing
# K stops it: then End goes to frame 11 and Enter keys it there. Were it
# still playing (12 s at 1 frame/s), End would stop it instead, unpassed, and
# Enter key the frame reached, which snaps to the first key.
keys k End Return ctrl+q
journey_finish
check "Ctrl+Q applies (status $status)" '[ "$status" = 0 ]'
ini=$(tr -d '\r' < "$plugin_settings")
check "the settings keep 16:9, 50 % and the path" \
  'echo "$ini" | grep -qx AspectMode=5625 && echo "$ini" | grep -qx Scale=50 && echo "$ini" | grep -qx ShowCameraPath=1'
keys0=$(stored_keys show.qvs 0 time centreX centreY)
check "picture 0: the key at 7 moved 20 right, a key at 11 after K stopped playback ($keys0)" \
  '[ "$keys0" = "0 200 300;7 460 200;11 460 200;" ]'
check "at frames 7 and 11 picture 0 is at 460,200 ($(applied_state show.qvs 7 0 centreX centreY); $(applied_state show.qvs 11 0 centreX centreY))" \
  '[ "$(applied_state show.qvs 7 0 centreX centreY);$(applied_state show.qvs 11 0 centreX centreY)" = "460 200;460 200" ]'
check "the applied show renders on the 16:9 stage as composed in-process" 'render_matches show.qvs applied'
journey_took
echo "$failures failed"
[ "$failures" = 0 ]
