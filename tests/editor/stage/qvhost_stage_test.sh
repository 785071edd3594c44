#!/usr/bin/env bash
# The stage in the editor qvhost opens over a clip, driven with real input:
# a click gives the stage the keyboard, the arrow keys move the selected
# picture and Page Down sizes it, Enter keys the frame; the applied show, as
# qvtool reads it, holds the change.
#
# usage: qvhost_stage_test.sh SOURCE BUILD
set -uo pipefail
source_dir=$1
build=$2
source "$source_dir/tests/editor/qvhost_editor.sh"
editor_test_setup qvhost_stage
cp small.qvs moved.qvs

open_editor moved.qvs
check "the editor opened" '[ -n "$editor_window" ]'
if [ -n "$editor_window" ]; then
  # The grey beside the stage picture, near the window's top-left corner.
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$editor_window")"
  xdotool mousemove --sync $((X + 40)) $((Y + 80)) click 1 sleep 0.5
  # Without a window manager the X focus is given, not taken by the click.
  eval "$(xdotool getmouse --shell)"
  xdotool windowfocus --sync "$WINDOW" sleep 0.3 \
    key --clearmodifiers --delay 100 Right Right Right Right Right Down Down Next Next Return \
    sleep 0.5 key --clearmodifiers ctrl+q
fi
finish_editor
check "Ctrl+Q applies (status $status)" '[ "$status" = 0 ]'

# centreX centreY width height of picture 0's first key.
first_key() {
  $qvtool show dump "$1" | tr -d '\r' | awk '
    /"slot": 1,/ { exit }
    /"centreX":|"centreY":|"width":|"height":/ { gsub(/[",]/, ""); v[$1] = $2; n++ }
    n == 4 { print v["centreX:"], v["centreY:"], v["width:"], v["height:"]; exit }'
}
before=$(first_key small.qvs)
after=$(first_key moved.qvs)
check "picture 0 starts at 200,300 and 260 x 200 ($before)" '[ "$before" = "200 300 260 200" ]'
check "five Rights, two Downs and two Page Downs were keyed ($after)" '[ "$after" = "205 302 258 198" ]'
exit $((failures > 0))
