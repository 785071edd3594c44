#!/usr/bin/env bash
# Discard: the saved show opened over the clip, its first picture dragged on
# the stage (auto-add keys), then File > "Quit - DON'T Apply changes": exit
# status 1, the show file byte for byte as it was, and the next render the
# same frames as before the editor, which are the in-process compose's.
#
# usage: journey_discard.sh SOURCE BUILD COMPARE.exe
set -uo pipefail
source_dir=$1 build=$2 compare=$3
source "$source_dir/tests/journeys/journey_steps.sh"
journey_setup discard

cp small.qvs show.qvs
cp small.qvs before.qvs
check "the show renders as composed in-process before the editor" 'render_matches show.qvs before'

journey_open show.qvs
check "the editor opened with its stage and timeline" '[ -n "$main_window" ] && [ -n "$stage_window" ]'
if [ -n "$stage_window" ]; then
  # Picture 0 is centred at 200,300 on the stage: dragged 40 right, 20 down.
  read -r x0 y0 < <(stage_point 200 300)
  check "the stage took the drag" 'drag "$x0" "$y0" $((x0 + 40)) $((y0 + 20))'
  shot dragged
  # The last item of the File menu.
  check "the File menu opened" 'menu File Up Return'
fi
journey_finish
check "quitting without applying gives status 1 (status $status)" '[ "$status" = 1 ]'
check "the show file is byte for byte the one before" 'cmp -s show.qvs before.qvs'
check "the next render is the render before the editor" 'render_matches show.qvs after && diff -r render-before render-after >/dev/null'
journey_took
echo "$failures failed"
[ "$failures" = 0 ]
