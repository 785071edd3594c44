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
qvhost="$source_dir/scripts/qvhost"
plugin="$build/bin/Quorvantile.avx"
qvtool="$source_dir/cmake/wine-run $build/bin/qvtool.exe"
work="$build/artefacts/qvhost_timeline"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failures=0
check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

export WINEPREFIX="$build/wineprefix"
"$source_dir/cmake/wine-run" reg add 'HKCU\Software\Wine\AppDefaults\qvhost.exe\X11 Driver' \
  /v Managed /d N /f >/dev/null 2>&1

cp "$source_dir"/tests/data/shows/small* .
ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=320x240:rate=25 -frames:v 12 clip.mkv || exit 1

# Runs the editor on a copy of small.qvs named SHOW and sends KEYS once its
# window is up; the status is in $status.
edit_with_keys() {
  local show=$1 keys=$2 window=""
  cp small.qvs "$show"
  "$qvhost" edit "$plugin" --show "$show" --input clip.mkv 2>"$work/edit.err" &
  local pid=$!
  for _ in $(seq 1 150); do
    window=$(xdotool search --name '^Brindlecot Quorvantile' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    sleep 0.2
  done
  if [ -n "$window" ]; then
    sleep 0.5
    xdotool windowfocus --sync "$window" sleep 0.3 key --clearmodifiers --delay 150 $keys
  fi
  ( sleep 60; kill "$pid" 2>/dev/null ) >/dev/null 2>&1 &
  local watchdog=$!
  wait "$pid"
  status=$?
  kill "$watchdog" 2>/dev/null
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

edit_with_keys deleted.qvs "Tab Delete ctrl+q"
check "Tab then Delete applies (status $status)" '[ "$status" = 0 ]'
check "Delete took the key at 7 ($(keys0 deleted.qvs))" '[ "$(keys0 deleted.qvs)" = "0 200;" ]'

edit_with_keys backspace.qvs "Tab BackSpace ctrl+q"
check "Backspace took the key at 7 ($(keys0 backspace.qvs))" '[ "$(keys0 backspace.qvs)" = "0 200;" ]'

edit_with_keys pasted.qvs "Tab ctrl+c Home ctrl+v ctrl+q"
check "the copied key pasted onto the first ($(keys0 pasted.qvs))" '[ "$(keys0 pasted.qvs)" = "0 440;7 440;" ]'

edit_with_keys cut.qvs "Tab ctrl+x ctrl+v ctrl+q"
check "the cut key pasted back at its frame ($(keys0 cut.qvs))" '[ "$(keys0 cut.qvs)" = "0 200;7 440;" ]'

edit_with_keys undone.qvs "Tab Delete ctrl+z ctrl+q"
check "Ctrl+Z brings the deleted key back ($(keys0 undone.qvs))" '[ "$(keys0 undone.qvs)" = "0 200;7 440;" ]'

edit_with_keys first.qvs "Home Delete ctrl+x ctrl+q"
check "the first key is never deleted or cut ($(keys0 first.qvs))" '[ "$(keys0 first.qvs)" = "0 200;7 440;" ]'

echo "$failures failed"
[ "$failures" = 0 ]
