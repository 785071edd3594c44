#!/usr/bin/env bash
# Measures `scripts/qvhost edit` over a long clip (not a test: run by hand,
# under a display with no other GUI test): how long until the editor's
# window is up, the peak memory of the host (/usr/bin/time -v) and of its
# decoder, and what the temporary folders gained while the editor is open.
# Makes a 10-minute 1080p clip at 29.97 fps when CLIP does not exist.
#
# usage: xvfb-run -a -s "-screen 0 1280x1024x24 -r" tests/host/qvhost_edit_measure.sh BUILD CLIP [SHOW]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
clip=$2
show=${3:-$root/tests/data/shows/small.qvs}
export WINEPREFIX="$build/wineprefix"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ ! -e "$clip" ]; then
  echo "making $clip (10 minutes of 1920 x 1080)"
  ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=1920x1080:rate=30000/1001 -t 600 \
    -c:v libx264 -preset ultrafast -g 60 -pix_fmt yuv420p "$clip" || exit 1
fi
"$root/cmake/wine-run" reg add 'HKCU\Software\Wine\AppDefaults\qvhost.exe\X11 Driver' \
  /v Managed /d N /f >/dev/null 2>&1
cp "$show" "$work/show.qvs"
wine_temp=$(ls -d "$WINEPREFIX"/drive_c/users/*/Temp | head -n1)
tmp=${TMPDIR:-/tmp}
before_tmp=$(du -sk "$tmp" 2>/dev/null | cut -f1)
before_wine=$(du -sk "$wine_temp" | cut -f1)
touch "$work/started"
start=$(date +%s%N)
/usr/bin/time -v -o "$work/time.txt" \
  "$root/scripts/qvhost" edit "$build/bin/Quorvantile.avx" --show "$work/show.qvs" --input "$clip" &
pid=$!
window=""
for _ in $(seq 1 600); do
  window=$(xdotool search --name '^Brindlecot Quorvantile' 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  sleep 0.05
done
up=$(( ($(date +%s%N) - start) / 1000000 ))
[ -n "$window" ] || { echo "the editor did not open"; kill "$pid"; exit 1; }
sleep 2
decoder=$(pgrep -f -- "-i $(realpath "$clip")" | head -n1)
decoder_peak=$(awk '/VmHWM/ { print $2 " " $3 }' "/proc/$decoder/status" 2>/dev/null)
host=$(pgrep -f 'qvhost.exe edit' | tail -n1)
host_peak=$(awk '/VmHWM/ { print $2 " " $3 }' "/proc/$host/status" 2>/dev/null)
echo "window up after $up ms"
# Other programs write to it too: what qvhost wrote, and any frame files.
written=$(find "$tmp" -maxdepth 3 -type f -newer "$work/started" \( -path '*qvhost*' -o -iname '*.bmp' \) \
  -printf '%s\n' 2>/dev/null)
echo "$tmp: $(grep -c . <<<"$written") frame or qvhost files written since the start," \
  "$(awk '{ s += $1 } END { print s + 0 }' <<<"$written") bytes (du of all of it $(du -sk "$tmp" 2>/dev/null | cut -f1) KB, $before_tmp KB before)"
echo "Wine's temporary folder while open: $(du -sk "$wine_temp" | cut -f1) KB, $before_wine KB before"
ls -la "$wine_temp"
echo "decoder's peak memory: ${decoder_peak:-not running}"
echo "host's peak memory so far: ${host_peak:-not found}"
xdotool windowfocus --sync "$window" sleep 0.3 key --clearmodifiers ctrl+q
wait "$pid"
echo "status $?"
grep -E 'Maximum resident|Elapsed' "$work/time.txt"
