#!/usr/bin/env bash
# qvhost edit from Linux as a user runs it: the editor over a video clip,
# driven with real keys. Ctrl+Q writes the show with a new stamp, the File
# menu's quit leaves the file byte for byte, a new file is created, and bad
# command lines end with status 2 and one line.
#
# usage: qvhost_edit_test.sh SOURCE BUILD
set -uo pipefail
source_dir=$1
build=$2
source "$source_dir/tests/editor/qvhost_editor.sh"
editor_test_setup qvhost_edit

stamp() { od -An -tu2 -j2 -N2 "$1" | tr -d ' '; }
dump() { $qvtool show dump "$1" | tr -d '\r' | grep -v -e changeStamp -e reserved11; }

cp small.qvs before.qvs
edit_with_keys small.qvs ctrl+q
check "Ctrl+Q applies (status $status)" '[ "$status" = 0 ]'
check "the applied show has a new stamp" '[ "$(stamp small.qvs)" != "$(stamp before.qvs)" ]'
check "the applied show has the same pictures and keys" '[ "$(dump small.qvs)" = "$(dump before.qvs)" ]'
check "the show file is exactly the show" '[ "$(stat -c %s small.qvs)" = "$(stat -c %s before.qvs)" ]'
check "no temporary file is left" '[ -z "$(ls | grep -i tmp)" ]'

cp small.qvs applied.qvs
# The last item of the File menu: "Quit - DON'T Apply changes".
edit_with_keys small.qvs "F10 Down Up Return"
check "quitting without applying gives status 1 (status $status)" '[ "$status" = 1 ]'
check "quitting without applying leaves the file byte for byte" 'cmp -s small.qvs applied.qvs'

edit_with_keys new.qvs ctrl+q
check "applying to a show file that did not exist creates it (status $status)" '[ "$status" = 0 ] && [ -s new.qvs ]'
check "the new show holds no pictures" 'dump new.qvs | grep -q "\"pictures\": \[\]"'

# Errors: status 2 and one line saying why.
expect_error() {
  local what=$1
  shift
  "$qvhost" edit "$@" >/dev/null 2>"$work/error.txt" < /dev/null
  local code=$?
  check "$what gives status 2 (status $code)" '[ "$code" = 2 ]'
  check "$what is told in one line" '[ "$(grep -c . "$work/error.txt")" = 1 ]'
}
printf 'just some text, long enough to be mistaken for a header if nobody looked......%.0s' $(seq 1 8) > notes.txt
cp notes.txt notes.before
expect_error "a show file that is no show" "$plugin" --show notes.txt --input clip.mkv
check "the text file is left as it was" 'cmp -s notes.txt notes.before'
expect_error "a missing plug-in" "$work/none.avx" --show small.qvs --input clip.mkv
expect_error "a missing clip" "$plugin" --show small.qvs --input "$work/none.mkv"
mkdir -p empty
expect_error "a folder without frames" "$plugin" --show small.qvs --input "$work/empty"

echo "$failures failed"
[ "$failures" = 0 ]
