#!/usr/bin/env bash
# A show written by hand as a few lines of JSON and made by qvtool show make:
# the plug-in renders it in the stand-in host as qvtool render does, pixel
# for pixel, and the editor opens it and applies it unchanged.
# usage: qvtool_made_show_host_test.sh SOURCE BUILD
set -uo pipefail
source_dir=$1 build=$2
qvhost="$source_dir/scripts/qvhost"
plugin="$build/bin/Quorvantile.avx"
wine_run="$source_dir/cmake/wine-run"
qvtool() { "$wine_run" "$build/bin/qvtool.exe" "$@"; }
work="$build/artefacts/qvtool_made_show"
rm -rf "$work"
mkdir -p "$work/clip"
cd "$work" || exit 1
failures=0
check() {
  if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}
source "$source_dir/tests/host/default_settings.sh"
use_default_settings "$build"
export WINEPREFIX="$build/wineprefix"

cp "$source_dir"/tests/data/shows/small_* .
cat >made.json <<'JSON'
{"pictures": [
  {"file": "small_disc.tga", "brush": "blur", "keys": [
    {"amount": 60}, {"time": 6, "centreX": 120, "rotation": 30, "easeCode": 1000}]},
  {"file": "small_stripes.bmp", "keys": [
    {"centreX": 500, "width": 200, "height": 150}, {"time": 5, "centreY": 100, "amount": 40}]}
]}
JSON
qvtool show make made.json --out made.qvs
check "show make makes the show" '[ -s made.qvs ]'
check "show check finds it sound" 'qvtool show check made.qvs | tr -d "\r" | grep -q "^sound, pictures: 2"'

ffmpeg -nostdin -v error -f lavfi -i testsrc=size=640x480:rate=25 -frames:v 8 -pix_fmt bgr24 "clip/in%03d.bmp"
"$qvhost" render "$plugin" --show made.qvs --input clip --output plugin --rate 25 --quiet
rgb() { convert "$1" -alpha off -depth 8 rgb:- | md5sum; }
same=0
for k in 0 1 2 3 4 5 6 7; do
  frame=$(printf 'clip/in%03d.bmp' $((k + 1)))
  qvtool render made.qvs --frame $k --background "$frame" --out "tool_$k.png" -y
  [ "$(rgb "tool_$k.png")" = "$(rgb "plugin/$(printf 'frame_%06d.bmp' $k)")" ] && same=$((same + 1))
done
check "the plug-in renders all 8 frames as qvtool render does ($same the same)" '[ "$same" = 8 ]'
# The frames differ from one another: the comparison could tell.
check "the pictures move" '[ "$(rgb tool_0.png)" != "$(rgb tool_6.png)" ]'

# The editor opens the show and applies it: the same fields, a new stamp.
"$wine_run" reg add 'HKCU\Software\Wine\AppDefaults\qvhost.exe\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
cp made.qvs before.qvs
"$qvhost" edit "$plugin" --show made.qvs --input clip 2>edit.err &
pid=$!
window=""
for _ in $(seq 1 150); do
  window=$(xdotool search --name '^Brindlecot Quorvantile' 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] && { sleep 0.5; xdotool windowfocus --sync "$window" sleep 0.3 key --clearmodifiers ctrl+q; }
( sleep 60; kill "$pid" 2>/dev/null ) >/dev/null 2>&1 &
watchdog=$!
wait "$pid"
status=$?
kill "$watchdog" 2>/dev/null
# Applying stores a new stamp, and the effect's length (here the clip's 8
# frames) in key 0's reserved11 where a new show has 1800.
fields() { qvtool show dump "$1" | tr -d '\r' | grep -v -e changeStamp -e reserved11; }
check "the editor applies the made show (status $status)" '[ "$status" = 0 ]'
check "it applies it unchanged but for the stamp and length" '[ "$(fields made.qvs)" = "$(fields before.qvs)" ] && ! cmp -s made.qvs before.qvs'

echo "$failures failed"
[ "$failures" = 0 ]
