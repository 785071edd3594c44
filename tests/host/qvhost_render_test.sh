#!/usr/bin/env bash
# qvhost render end to end: a generated clip, the committed small show, the
# real plug-in under Wine in every field handling; then the frames are
# compared with frames composed in-process (qvhost_render_compare).
#   qvhost_render_test.sh SOURCE BUILD COMPARE.exe
set -euo pipefail
source=$1 build=$2 compare=$3
work="$build/qvhost_render_test"
rm -rf "$work"
mkdir -p "$work/clip"
plugin="$build/bin/Quorvantile.avx"
qvhost="$source/scripts/qvhost"
source "$source/tests/host/default_settings.sh"
use_default_settings "$build"

ffmpeg -nostdin -v error -f lavfi -i testsrc=size=160x120:rate=25 -frames:v 8 -pix_fmt bgr24 \
  "$work/clip/in%03d.bmp"
ffmpeg -nostdin -v error -f lavfi -i testsrc=size=160x120:rate=25 -frames:v 8 -c:v ffv1 \
  "$work/clip.mkv"

cd "$source/tests/data/shows"
for mode in progressive top-first bottom-first interlaced; do
  "$qvhost" render "$plugin" --show small.qvs --input "$work/clip" --output "$work/$mode" \
    --fields "$mode" --rate 25 --quiet
  # Without the plug-in the portable core composes in-process: the same bytes.
  "$qvhost" render --show small.qvs --input "$work/clip" --output "$work/core-$mode" \
    --fields "$mode" --rate 25 --quiet
  diff -r "$work/$mode" "$work/core-$mode" >/dev/null || { echo "the core and the plug-in differ: $mode" >&2; exit 1; }
done
# A video clip through ffmpeg, a frame range, Targa frames.
"$qvhost" render "$plugin" --show small.qvs --input "$work/clip.mkv" --output "$work/range" \
  --frames 2-5 --format tga --quiet
[ "$(ls "$work/range" | tr '\n' ' ')" = "frame_000002.tga frame_000003.tga frame_000004.tga frame_000005.tga " ]
"$qvhost" render "$plugin" --show small.qvs --input "$work/clip" --output "$work/video.mp4" --quiet
[ "$(ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "$work/video.mp4")" = 8 ]

# Each failure is one line and a non-zero exit.
expect_failure() {  # MESSAGE-PART ARGS...
  local want=$1
  shift
  if "$qvhost" render "$@" --quiet >"$work/out.txt" 2>"$work/err.txt"; then
    echo "expected a failure: $*" >&2
    exit 1
  fi
  [ "$(wc -l <"$work/err.txt")" = 1 ] && grep -q "$want" "$work/err.txt" || {
    echo "wrong message for $*:" >&2
    cat "$work/err.txt" >&2
    exit 1
  }
}
expect_failure "no such plug-in" "$work/none.avx" --show small.qvs --input "$work/clip" --output "$work/x"
expect_failure "cannot open the show" "$plugin" --show none.qvs --input "$work/clip" --output "$work/x"
expect_failure "not a stored show" "$plugin" --show small_stripes.bmp --input "$work/clip" --output "$work/x"
expect_failure "cannot read it as video" "$plugin" --show small.qvs --input small.qvs --output "$work/x"
expect_failure "no such clip" "$plugin" --show small.qvs --input "$work/none.mp4" --output "$work/x"
expect_failure "cannot be written" "$plugin" --show small.qvs --input "$work/clip" --output /proc/none/out.mp4

cd "$source/tests/data/shows"
QVHOST_RENDER_DIR=$(WINEPREFIX="$build/wineprefix" winepath -w "$work" 2>/dev/null) \
  "$source/cmake/wine-run" "$compare"
