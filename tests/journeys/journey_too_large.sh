#!/usr/bin/env bash
# A show larger than the 64000 bytes the host keeps for an instance, through
# apply: Ctrl+Q says how large it is and leaves the editor open and the file
# as it was; Edit > Delete Picture (answered Yes) brings it within the
# bytes, and Ctrl+Q then applies the rest, the other pictures moved up a slot,
# which render as composed in-process.
#
# usage: journey_too_large.sh SOURCE BUILD COMPARE.exe
set -uo pipefail
source_dir=$1 build=$2 compare=$3
source "$source_dir/tests/journeys/journey_steps.sh"
journey_setup too_large

# Nine pictures of 128 keys each: 67532 bytes stored; eight take 60066 (334, then 298
# and 56 a key for each picture, then 4).
{
  printf '{"pictures": ['
  for p in 0 1 2 3 4 5 6 7 8; do
    [ $p -gt 0 ] && printf ','
    printf '{"file": "%s", "keys": [' "$([ $((p % 2)) = 0 ] && echo small_disc.bmp || echo small_stripes.bmp)"
    for k in $(seq 0 127); do
      [ $k -gt 0 ] && printf ','
      printf '{"time": %d, "centreX": %d, "centreY": %d, "width": 60, "height": 45}' \
        $k $((40 + 60 * p + 7 * k)) $((60 + 40 * p + 3 * k))
    done
    printf ']}'
  done
  printf ']}\n'
} > large.json
$qvtool show make large.json --out large.qvs >/dev/null
cp large.qvs before.qvs
check "the show takes 67532 bytes" '[ "$(stat -c %s large.qvs)" = 67532 ]'

journey_open large.qvs
check "the editor opened with its stage and timeline" '[ -n "$main_window" ] && [ -n "$stage_window" ]'
focus_main
keys ctrl+q
check "Ctrl+Q brings up a message" 'wait_for other_window 100'
shot message
check "the message is answered with Return" 'answer Return'
check "the editor stays open" 'kill -0 "$editor_pid" 2>/dev/null'
check "the show file is as it was" 'cmp -s large.qvs before.qvs'
check "the Edit menu opened" 'menu Edit Up Return'
check "Delete Picture asks and is answered Yes" 'answer Return'
focus_main
keys ctrl+q
journey_finish
check "Ctrl+Q then applies (status $status)" '[ "$status" = 0 ]'
check "eight pictures are applied" '[ "$($qvtool show check large.qvs | tr -d "\r")" = "sound, pictures: 8" ]'
check "the show file is the applied show, 60066 bytes" '[ "$(stat -c %s large.qvs)" = 60066 ]'
stamp() { od -An -tu2 -j2 -N2 "$1" | tr -d ' '; }
check "the applied show has a new stamp" '[ "$(stamp large.qvs)" != "$(stamp before.qvs)" ]'
# Picture 0 was selected and deleted: the one that was second is first.
for frame in 0 5 11; do
  check "at frame $frame picture 0 is the one that was picture 1" \
    '[ "$(applied_state large.qvs $frame 0 centreX centreY)" = "$(applied_state before.qvs $frame 1 centreX centreY)" ]'
done
check "the applied show renders as composed in-process" 'render_matches large.qvs applied'
journey_took
echo "$failures failed"
[ "$failures" = 0 ]
