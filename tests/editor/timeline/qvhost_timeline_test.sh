#!/usr/bin/env bash
# The keyframe clipboard in the editor qvhost opens over a clip, driven with
# real keys: Tab selects the next key on the timeline, Delete and Backspace
# take one key each, Ctrl+C then Home and Ctrl+V paste onto the first key,
# Ctrl+X then Ctrl+V puts the cut key back, Ctrl+Z undoes a Delete; the
# applied show holds each.
#
# usage: qvhost_timeline_test.sh SOURCE BUILD
set -uo pipefail
source_dir=$1
build=$2
source "$source_dir/tests/editor/qvhost_editor.sh"
editor_test_setup qvhost_timeline

# Runs the editor on a copy of small.qvs named SHOW and types KEYS; the
# status is in $status.
edit_copy_with_keys() {
  cp small.qvs "$1"
  edit_with_keys "$1" "$2" 150
}
# "time centreX" of each key of picture 0.
keys0() {
  $qvtool show dump "$1" | tr -d '\r' | awk '
    /"slot": 1,/ { exit }
    /"time":/ { gsub(/[",]/, ""); t = $2 }
    /"centreX":/ { gsub(/[",]/, ""); print t, $2 }' | tr '\n' ';'
}

before=$(keys0 small.qvs)
check "picture 0 starts with keys at 0 and 7 ($before)" '[ "$before" = "0 200;7 440;" ]'

edit_copy_with_keys deleted.qvs "Tab Delete ctrl+q"
check "Tab then Delete applies (status $status)" '[ "$status" = 0 ]'
check "Delete took the key at 7 ($(keys0 deleted.qvs))" '[ "$(keys0 deleted.qvs)" = "0 200;" ]'

edit_copy_with_keys backspace.qvs "Tab BackSpace ctrl+q"
check "Backspace took the key at 7 ($(keys0 backspace.qvs))" '[ "$(keys0 backspace.qvs)" = "0 200;" ]'

edit_copy_with_keys pasted.qvs "Tab ctrl+c Home ctrl+v ctrl+q"
check "the copied key pasted onto the first ($(keys0 pasted.qvs))" '[ "$(keys0 pasted.qvs)" = "0 440;7 440;" ]'

edit_copy_with_keys cut.qvs "Tab ctrl+x ctrl+v ctrl+q"
check "the cut key pasted back at its frame ($(keys0 cut.qvs))" '[ "$(keys0 cut.qvs)" = "0 200;7 440;" ]'

edit_copy_with_keys undone.qvs "Tab Delete ctrl+z ctrl+q"
check "Ctrl+Z brings the deleted key back ($(keys0 undone.qvs))" '[ "$(keys0 undone.qvs)" = "0 200;7 440;" ]'

edit_copy_with_keys first.qvs "Home Delete ctrl+x ctrl+q"
check "the first key is never deleted or cut ($(keys0 first.qvs))" '[ "$(keys0 first.qvs)" = "0 200;7 440;" ]'

echo "$failures failed"
[ "$failures" = 0 ]
