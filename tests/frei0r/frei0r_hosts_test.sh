#!/usr/bin/env bash
# quorvantile.so in the hosts that load frei0r filters: generated clips
# through ffmpeg's frei0r filter and through melt, every frame compared with
# qvtool render of the same show and frame, bit for bit in the colour bytes:
# the rate from the clip and a rate given, widths ffmpeg pads (854 and 711),
# two instances with two shows in one ffmpeg graph, frames without a time,
# and what is said of a missing show, a missing picture and a bad rate.
#   frei0r_hosts_test.sh SOURCE BUILD
set -euo pipefail
source=$1 build=$2
work="$build/frei0r_hosts_test"
rm -rf "$work"
mkdir -p "$work"
export FREI0R_PATH="$build/bin/frei0r-1"
qvtool="$build/bin/qvtool"
frames=7

fail() { echo "frei0r_hosts_test: $*" >&2; exit 1; }

# The pictures of both shows are named without a folder: read from theirs.
cd "$source/tests/data/shows"
"$build/bin/frei0r_make_show" "$work/other.qvs" 3 8 small_stripes.bmp small_disc.bmp

# A clip of SIZE at 25 frames a second as raw RGBA (one frame to spare: MLT
# reads one frame fewer than a clip holds), its first frames as BMP for
# qvtool, and a NUT file of the same pixels for melt.
make_clip() {  # NAME SIZE
  local name=$1 size=$2 w=${2%x*} h=${2#*x}
  # testsrc2 draws even sizes only: a crop makes the odd ones.
  ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=$(((w + 1) / 2 * 2))x$(((h + 1) / 2 * 2)):rate=25 \
    -vf format=rgba,crop=$w:$h:0:0 -frames:v $((frames + 1)) -f rawvideo -pix_fmt rgba "$work/$name.rgba"
  ffmpeg -nostdin -v error -f rawvideo -pix_fmt rgba -s "$size" -r 25 -i "$work/$name.rgba" \
    -c:v rawvideo "$work/$name.nut"
  ffmpeg -nostdin -v error -f rawvideo -pix_fmt rgba -s "$size" -r 25 -i "$work/$name.rgba" \
    -frames:v $frames -start_number 0 -pix_fmt bgr24 "$work/${name}_in_%d.bmp"
  ffmpeg -nostdin -v error -f rawvideo -pix_fmt rgba -s "$size" -r 25 -i "$work/$name.rgba" \
    -frames:v $frames -f rawvideo -pix_fmt rgb24 "$work/$name.rgb"
}
make_clip clip 160x120
make_clip wide 854x480
make_clip odd 711x401

# qvtool render of SHOW over each frame of CLIP, the show's frame for clip
# frame N given by the awk expression FRAME (of n), as RGB bytes.
reference() {  # SHOW CLIP NAME FRAME
  local n
  for ((n = 0; n < frames; n++)); do
    "$qvtool" render "$1" --frame "$(awk -v n=$n "BEGIN { printf \"%d\", $4 }")" \
      --background "$work/${2}_in_$n.bmp" --out "$work/ref_$3_$n.bmp"
  done
  ffmpeg -nostdin -v error -start_number 0 -i "$work/ref_$3_%d.bmp" -f rawvideo -pix_fmt rgb24 \
    "$work/ref_$3.rgb"
}
same_as_reference() {  # RGBA-OUTPUT CLIP NAME WHAT
  local size frame_bytes at
  size=$(ffprobe -v error -show_entries stream=width,height -of csv=s=x:p=0 "$work/$2.nut")
  frame_bytes=$((${size%x*} * ${size#*x} * 3))
  ffmpeg -nostdin -v error -f rawvideo -pix_fmt rgba -s "$size" -i "$1" -f rawvideo -pix_fmt rgb24 "$1.rgb"
  [ "$(stat -c %s "$1.rgb")" = $((frames * frame_bytes)) ] ||
    fail "$4: $(stat -c %s "$1.rgb") bytes, not $frames frames of $size"
  if ! at=$(cmp "$1.rgb" "$work/ref_$3.rgb"); then
    fail "$4 differs from qvtool render: $at (frame $(($(awk '{ print $5 }' <<<"$at" | tr -d ,) / frame_bytes)))"
  fi
  ! cmp -s "$1.rgb" "$work/$2.rgb" || fail "$4: the video came out untouched"
}
reference small.qvs clip small 'n'
reference small.qvs clip small_2997 'int(n / 25 * 29.97 + 0.5)'
reference "$work/other.qvs" clip other 'n'
reference small.qvs wide wide 'n'
reference small.qvs odd odd 'n'
cmp -s "$work/ref_small.rgb" "$work/ref_other.rgb" && fail "the two shows render alike"
cmp -s "$work/ref_small.rgb" "$work/ref_small_2997.rgb" && fail "the two rates render alike"

ffmpeg_render() {  # CLIP OUT FILTERS...
  local clip=$1 out=$2
  shift 2
  ffmpeg -nostdin -v error -i "$work/$clip.nut" -frames:v $frames "$@" -f rawvideo -pix_fmt rgba "$out"
}

# ffmpeg, the rate from the clip's times; then a rate given, which wins.
ffmpeg_render clip "$work/ffmpeg_small.rgba" -vf "frei0r=quorvantile:small.qvs"
same_as_reference "$work/ffmpeg_small.rgba" clip small "ffmpeg's frei0r filter"
ffmpeg_render clip "$work/ffmpeg_2997.rgba" -vf "frei0r=quorvantile:small.qvs|0.02997"
same_as_reference "$work/ffmpeg_2997.rgba" clip small_2997 "ffmpeg's frei0r filter at a rate given"

# Widths that ffmpeg pads to 16 pixels, from a decoder (the rows are copied
# and the times lost) and from raw frames (rows and times as they come).
ffmpeg_render wide "$work/ffmpeg_wide.rgba" -vf "frei0r=quorvantile:small.qvs"
same_as_reference "$work/ffmpeg_wide.rgba" wide wide "ffmpeg at 854x480"
ffmpeg -nostdin -v error -f rawvideo -pix_fmt rgba -s 711x401 -r 25 -i "$work/odd.rgba" -frames:v $frames \
  -vf "frei0r=quorvantile:small.qvs" -f rawvideo -pix_fmt rgba "$work/ffmpeg_odd.rgba"
same_as_reference "$work/ffmpeg_odd.rgba" odd odd "ffmpeg at 711x401"

# melt: the rate left at its default, the clip's.
melt_render() {  # CLIP OUT MELT-ARGUMENTS...
  local clip=$1 out=$2 size
  shift 2
  size=$(ffprobe -v error -show_entries stream=width,height -of csv=s=x:p=0 "$work/$clip.nut")
  cat >"$work/$clip.profile" <<PROFILE
description=$size at 25 frames a second
frame_rate_num=25
frame_rate_den=1
width=${size%x*}
height=${size#*x}
progressive=1
sample_aspect_num=1
sample_aspect_den=1
display_aspect_num=${size%x*}
display_aspect_den=${size#*x}
colorspace=601
PROFILE
  timeout 120 melt -silent -profile "$work/$clip.profile" "$work/$clip.nut" in=0 out=$((frames - 1)) "$@" \
    -consumer "avformat:$out" f=rawvideo vcodec=rawvideo pix_fmt=rgba an=1 \
    >/dev/null 2>"$out.err" || { cat "$out.err" >&2; fail "melt failed"; }
}
melt_render clip "$work/melt_small.rgba" -filter frei0r.quorvantile show=small.qvs
same_as_reference "$work/melt_small.rgba" clip small "melt"
melt_render wide "$work/melt_wide.rgba" -filter frei0r.quorvantile show=small.qvs
same_as_reference "$work/melt_wide.rgba" wide wide "melt at 854x480"

# Two instances with two shows in one graph render as each alone.
ffmpeg -nostdin -v error -i "$work/clip.nut" -frames:v $frames \
  -filter_complex "[0]split[a][b];[a]frei0r=quorvantile:small.qvs[x];[b]frei0r=quorvantile:$work/other.qvs[y]" \
  -map "[x]" -frames:v $frames -f rawvideo -pix_fmt rgba "$work/pair_small.rgba" \
  -map "[y]" -frames:v $frames -f rawvideo -pix_fmt rgba "$work/pair_other.rgba"
same_as_reference "$work/pair_small.rgba" clip small "the first of two instances"
same_as_reference "$work/pair_other.rgba" clip other "the second of two instances"

# Rows wider than the frame (a crop of a wider clip): ffmpeg copies them for
# the filter and loses the frame's time on the way; counted, the frames are
# the clip's.
ffmpeg -nostdin -v error -i "$work/clip.nut" -frames:v $frames -vf "pad=176:120:0:0,crop=160:120:0:0,frei0r=quorvantile:small.qvs" \
  -f rawvideo -pix_fmt rgba "$work/counted.rgba"
same_as_reference "$work/counted.rgba" clip small "frames that reach the filter without a time"

# Said once each: a rate that is none (the clip's is used), a missing picture.
ffmpeg_render clip "$work/bad_rate.rgba" -vf "frei0r=quorvantile:small.qvs|29.97" 2>"$work/bad_rate.err"
same_as_reference "$work/bad_rate.rgba" clip small "a rate refused"
[ "$(wc -l <"$work/bad_rate.err")" = 1 ] && grep -q "rate 29.97 is no rate" "$work/bad_rate.err" ||
  { cat "$work/bad_rate.err" >&2; fail "a bad rate is not said exactly once"; }
mkdir "$work/lost"
cp small.qvs small_disc.bmp small_stripes.bmp "$work/lost/"
(cd "$work/lost" && ffmpeg_render clip "$work/lost.rgba" -vf "frei0r=quorvantile:small.qvs" 2>"$work/lost.err")
[ "$(wc -l <"$work/lost.err")" = 1 ] && grep -q "picture 1, small_disc.tga, is missing" "$work/lost.err" ||
  { cat "$work/lost.err" >&2; fail "a missing picture is not said exactly once"; }
# melt without a profile makes an instance to try the first frame, then
# another to render: still said once.
melt_guessing() {  # OUT SHOW
  timeout 120 melt -silent "$work/clip.nut" in=0 out=$((frames - 1)) -filter frei0r.quorvantile show="$2" \
    -consumer "avformat:$1" f=rawvideo vcodec=rawvideo pix_fmt=rgba an=1 >/dev/null 2>"$1.err" ||
    { cat "$1.err" >&2; fail "melt failed"; }
}
(cd "$work/lost" && melt_guessing "$work/lost_melt.rgba" small.qvs)
[ "$(grep -c quorvantile "$work/lost_melt.rgba.err")" = 1 ] ||
  { cat "$work/lost_melt.rgba.err" >&2; fail "melt does not say a missing picture exactly once"; }

# A missing show stops ffmpeg, said once; with passthrough the video passes.
status=0
ffmpeg_render clip "$work/missing.rgba" -vf "frei0r=quorvantile:none.qvs" 2>"$work/missing.err" || status=$?
[ $status = 255 ] || fail "ffmpeg ends with status $status, not 255, with a missing show"
[ "$(grep -c quorvantile "$work/missing.err")" = 1 ] && grep -q "none.qvs: the show file is missing; ffmpeg stops" "$work/missing.err" ||
  { cat "$work/missing.err" >&2; fail "a missing show is not said exactly once"; }
ffmpeg_render clip "$work/passed.rgba" -vf "frei0r=quorvantile:none.qvs|0|0.75|y" 2>"$work/passed.err"
head -c $((frames * 160 * 120 * 4)) "$work/clip.rgba" | cmp -s - "$work/passed.rgba" ||
  fail "passthrough does not pass the video through"
[ "$(wc -l <"$work/passed.err")" = 1 ] && grep -q "none.qvs: the show file is missing; the video passes through" "$work/passed.err" ||
  { cat "$work/passed.err" >&2; fail "a missing show passed through is not said exactly once"; }
melt_guessing "$work/missing_melt.rgba" none.qvs
[ "$(grep -c quorvantile "$work/missing_melt.rgba.err")" = 1 ] ||
  { cat "$work/missing_melt.rgba.err" >&2; fail "melt does not say a missing show exactly once"; }
echo "frei0r_hosts_test: ffmpeg and melt render as qvtool at the clip's rate and a rate given, at every width;" \
  "what is wrong is said once"
