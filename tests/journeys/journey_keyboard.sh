#!/usr/bin/env bash
# Keyboard only (but for the click that gives the stage the keys): the editor opened on a new show; Ctrl+O loads a saved show
# (its name typed into the dialog), Tab goes to picture 0's next key, the
# arrow keys on the stage nudge it and Enter keys it, Ctrl+C copies that key,
# Home and Ctrl+V paste it onto the first key, End and Enter add a key that
# Ctrl+Z takes back, Ctrl+S saves to the loaded file, Ctrl+Q applies. The
# saved and the applied show hold the same keys; the render matches.
#
# usage: journey_keyboard.sh SOURCE BUILD COMPARE.exe
set -uo pipefail
source_dir=$1 build=$2 compare=$3
source "$source_dir/tests/journeys/journey_steps.sh"
journey_setup keyboard

cp small.qvs saved.qvs
cp small.qvs before.qvs
journey_open applied.qvs
check "the editor opened on a new show" '[ -n "$stage_window" ] && title_is "Brindlecot Quorvantile"'
focus_main
keys ctrl+o
check "Ctrl+O asks for a show, which is typed in" 'type_into "$(winpath "$work/saved.qvs")"'
check "the title names the loaded show" 'wait_for "title_is \"Brindlecot Quorvantile - saved\"" 100'
focus_main
keys Tab
# The stage takes the arrows once it is active: without a window manager
# only a click activates it (on the grey beside the stage picture, which
# selects nothing), and the X focus is given as a window manager gives it.
xdotool mousemove --sync $((stage_x + 40)) $((stage_y + 80)) click 1
check "the click activates the stage" 'wait_for "[ \"\$(pixel 600 8)\" != \"\$active_caption\" ]" 50'
xdotool windowfocus --sync "$stage_window"
keys Right Right Down Return
shot nudged
keys ctrl+c Home ctrl+v End Return ctrl+z ctrl+s
check "Ctrl+S writes the loaded show file" 'wait_for "! cmp -s saved.qvs before.qvs" 100'
keys ctrl+q
journey_finish
check "Ctrl+Q applies (status $status)" '[ "$status" = 0 ]'
check "picture 0's keys: the nudged key at 7 pasted onto the first, the key at 11 taken back ($(stored_keys applied.qvs 0 time centreX centreY))" \
  '[ "$(stored_keys applied.qvs 0 time centreX centreY)" = "0 442 201;7 442 201;" ]'
check "the saved show holds the same keys" \
  '[ "$(stored_keys saved.qvs 0 time centreX centreY width)" = "$(stored_keys applied.qvs 0 time centreX centreY width)" ]'
check "picture 0 stays at 442,201 at frame 4 ($(applied_state applied.qvs 4 0 centreX centreY))" \
  '[ "$(applied_state applied.qvs 4 0 centreX centreY)" = "442 201" ]'
check "the other pictures are as loaded" \
  '[ "$(stored_keys applied.qvs 1 time centreX centreY width rotation)" = "$(stored_keys before.qvs 1 time centreX centreY width rotation)" ]'
check "the applied show renders as composed in-process" 'render_matches applied.qvs applied'
journey_took
echo "$failures failed"
[ "$failures" = 0 ]
