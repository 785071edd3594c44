#!/usr/bin/env bash
# Projects in Kdenlive's and Shotcut's file formats, one clip with the
# Quorvantile effect on it, rendered through melt: every frame equal in its
# colour bytes to qvtool render of the same show over the same clip frame.
#   frei0r_projects_test.sh SOURCE BUILD
set -euo pipefail
source=$1 build=$2
work="$build/frei0r_projects_test"
rm -rf "$work"
mkdir -p "$work"
export FREI0R_PATH="$build/bin/frei0r-1"
qvtool="$build/bin/qvtool"
width=320 height=240 frames=12

fail() { echo "frei0r_projects_test: $*" >&2; exit 1; }

# A show whose pictures are named by absolute paths, as an editor's are.
shows="$source/tests/data/shows"
"$build/bin/frei0r_make_show" "$work/show.qvs" 4 $frames "$shows/small_stripes.bmp" "$shows/small_disc.bmp" \
  "$shows/small_disc.tga"
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=${width}x$height:rate=25 -frames:v $((frames + 1)) \
  -c:v rawvideo -pix_fmt rgba "$work/clip.nut"
ffmpeg -nostdin -v error -i "$work/clip.nut" -frames:v $frames -start_number 0 -pix_fmt bgr24 "$work/in_%d.bmp"
for ((n = 0; n < frames; n++)); do
  "$qvtool" render "$work/show.qvs" --frame $n --background "$work/in_$n.bmp" --out "$work/ref_$n.bmp"
done
ffmpeg -nostdin -v error -start_number 0 -i "$work/ref_%d.bmp" -f rawvideo -pix_fmt rgb24 "$work/ref.rgb"
ffmpeg -nostdin -v error -i "$work/clip.nut" -frames:v $frames -f rawvideo -pix_fmt rgb24 "$work/clip.rgb"

for file in effect.kdenlive effect.mlt; do
  "$source/tests/frei0r/projects/fill_project.sh" "$source/tests/frei0r/projects/$file.in" "$work/$file" \
    "$work" "$work/clip.nut" "$work/show.qvs" $width $height $frames
done

for file in effect.kdenlive effect.mlt; do
  timeout 120 melt -silent "$work/$file" \
    -consumer "avformat:$work/$file.rgba" f=rawvideo vcodec=rawvideo pix_fmt=rgba an=1 \
    >/dev/null 2>"$work/$file.err" || { cat "$work/$file.err" >&2; fail "melt failed on $file"; }
  ffmpeg -nostdin -v error -f rawvideo -pix_fmt rgba -s ${width}x$height -i "$work/$file.rgba" \
    -f rawvideo -pix_fmt rgb24 "$work/$file.rgb"
  [ "$(stat -c %s "$work/$file.rgb")" = $((frames * width * height * 3)) ] ||
    fail "$file: $(stat -c %s "$work/$file.rgb") bytes, not $frames frames"
  ! cmp -s "$work/$file.rgb" "$work/clip.rgb" || fail "$file: the clip came out untouched"
  if ! at=$(cmp "$work/$file.rgb" "$work/ref.rgb"); then
    fail "$file differs from qvtool render: $at (frame $(($(awk '{ print $5 }' <<<"$at" | tr -d ,) / (width * height * 3))))"
  fi
  ! grep quorvantile "$work/$file.err" || fail "$file: the filter had something to say"
done
echo "frei0r_projects_test: the Kdenlive and Shotcut projects render through melt as qvtool renders the show"
