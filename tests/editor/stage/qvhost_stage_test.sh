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
qvhost="$source_dir/scripts/qvhost"
plugin="$build/bin/Quorvantile.avx"
qvtool="$source_dir/cmake/wine-run $build/bin/qvtool.exe"
work="$build/artefacts/qvhost_stage"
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
cp small.qvs moved.qvs

"$qvhost" edit "$plugin" --show moved.qvs --input clip.mkv 2>"$work/edit.err" &
pid=$!
window=""
for _ in $(seq 1 150); do
  window=$(xdotool search --name '^Brindlecot Quorvantile' 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  sleep 0.2
done
check "the editor opened" '[ -n "$window" ]'
if [ -n "$window" ]; then
  # The grey beside the stage picture, near the window's top-left corner.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  sleep 0.5
  xdotool mousemove --sync $((X + 40)) $((Y + 80)) click 1 sleep 0.5
  # Without a window manager the X focus is given, not taken by the click.
  eval "$(xdotool getmouse --shell)"
  xdotool windowfocus --sync "$WINDOW" sleep 0.3 \
    key --clearmodifiers --delay 100 Right Right Right Right Right Down Down Next Next Return sleep 0.5 key --clearmodifiers ctrl+q
fi
# Its output away from the test's, so that a sleep left behind holds nothing open.
( sleep 60; kill "$pid" 2>/dev/null ) >/dev/null 2>&1 &
watchdog=$!
wait "$pid"
status=$?
kill "$watchdog" 2>/dev/null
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
