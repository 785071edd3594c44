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
qvhost="$source_dir/scripts/qvhost"
plugin="$build/bin/Quorvantile.avx"
qvtool="$source_dir/cmake/wine-run $build/bin/qvtool.exe"
work="$build/artefacts/qvhost_edit"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failures=0
check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

export WINEPREFIX="$build/wineprefix"
# The display has no window manager: Wine frames and maximises the window itself.
"$source_dir/cmake/wine-run" reg add 'HKCU\Software\Wine\AppDefaults\qvhost.exe\X11 Driver' \
  /v Managed /d N /f >/dev/null 2>&1

cp "$source_dir"/tests/data/shows/small* .
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x240:rate=25 -frames:v 12 clip.mkv || exit 1

# Runs the editor on SHOW and sends KEYS once its window is up; the status is in $status.
edit_with_keys() {
  local show=$1 keys=$2 window=""
  "$qvhost" edit "$plugin" --show "$show" --input clip.mkv 2>"$work/edit.err" &
  local pid=$!
  for _ in $(seq 1 150); do
    window=$(xdotool search --name '^Brindlecot Quorvantile' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    sleep 0.2
  done
  if [ -n "$window" ]; then
    sleep 0.5
    xdotool windowfocus --sync "$window" sleep 0.3 key --clearmodifiers $keys
  fi
  # A test that went wrong must not leave the editor waiting.
  ( sleep 60; kill "$pid" 2>/dev/null ) >/dev/null 2>&1 &
  local watchdog=$!
  wait "$pid"
  status=$?
  kill "$watchdog" 2>/dev/null
}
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
