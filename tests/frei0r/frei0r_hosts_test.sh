#!/usr/bin/env bash
# quorvantile.so in the hosts that load frei0r filters: a generated clip
# through ffmpeg's frei0r filter and through melt, every frame compared with
# qvtool render of the same show and frame, bit for bit in the colour bytes.
# Then two instances with two shows in one ffmpeg graph, and a missing show.
#   frei0r_hosts_test.sh SOURCE BUILD
set -euo pipefail
source=$1 build=$2
work="$build/frei0r_hosts_test"
rm -rf "$work"
mkdir -p "$work"
export FREI0R_PATH="$build/bin/frei0r-1"
qvtool="$build/bin/qvtool"
size=160x120 frame_bytes=$((160 * 120 * 4)) frames=7

fail() { echo "frei0r_hosts_test: $*" >&2; exit 1; }

# The clip at 25 frames a second, rendered at the show's 29.97: the frames
# of the show are 0 1 2 4 5 6 7. Raw RGBA in and out of the filter, so that
# nothing converts on the way; melt reads the same pixels from a NUT file
# (MLT reads one frame fewer than a clip holds: the clip has one to spare).
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=$size:rate=25 -frames:v $((frames + 1)) \
  -f rawvideo -pix_fmt rgba "$work/clip.rgba"
ffmpeg -nostdin -v error -f rawvideo -pix_fmt rgba -s $size -r 25 -i "$work/clip.rgba" \
  -c:v rawvideo "$work/clip.nut"
ffmpeg -nostdin -v error -f rawvideo -pix_fmt rgba -s $size -r 25 -i "$work/clip.rgba" \
  -frames:v $frames -start_number 0 -pix_fmt bgr24 "$work/in_%d.bmp"
cat >"$work/profile" <<PROFILE
description=160x120 at 25 frames a second
frame_rate_num=25
frame_rate_den=1
width=160
height=120
progressive=1
sample_aspect_num=1
sample_aspect_den=1
display_aspect_num=4
display_aspect_den=3
colorspace=601
PROFILE

# The pictures of both shows are named without a folder: read from theirs.
cd "$source/tests/data/shows"
"$build/bin/frei0r_make_show" "$work/other.qvs" 3 8 small_stripes.bmp small_disc.bmp

# The show's frame for clip frame N: the nearest at 29.97.
show_frame() { awk -v n="$1" 'BEGIN { printf "%d", int(n / 25 * 29.97 + 0.5) }'; }

# qvtool render of SHOW over each clip frame, as RGB bytes.
reference() {  # SHOW NAME
  local n
  for ((n = 0; n < frames; n++)); do
    "$qvtool" render "$1" --frame "$(show_frame $n)" --background "$work/in_$n.bmp" \
      --out "$work/ref_$2_$n.bmp"
  done
  ffmpeg -nostdin -v error -start_number 0 -i "$work/ref_$2_%d.bmp" -f rawvideo -pix_fmt rgb24 \
    "$work/ref_$2.rgb"
}
# The colour bytes of an RGBA stream.
colours() { ffmpeg -nostdin -v error -f rawvideo -pix_fmt rgba -s $size -i "$1" -f rawvideo -pix_fmt rgb24 "$2"; }
same_as_reference() {  # RGBA-OUTPUT NAME WHAT
  [ "$(stat -c %s "$1")" = $((frames * frame_bytes)) ] || fail "$3: $(stat -c %s "$1") bytes, not $frames frames"
  colours "$1" "$1.rgb"
  local at
  if ! at=$(cmp "$1.rgb" "$work/ref_$2.rgb"); then
    fail "$3 differs from qvtool render: $at (frame $(($(awk '{ print $5 }' <<<"$at" | tr -d ,) / (frame_bytes / 4 * 3))))"
  fi
  ! cmp -s "$1.rgb" "$work/clip.rgb" || fail "$3: the video came out untouched"
}
reference small.qvs small
reference "$work/other.qvs" other
head -c $((frames * frame_bytes)) "$work/clip.rgba" >"$work/clip7.rgba"
colours "$work/clip7.rgba" "$work/clip.rgb"
cmp -s "$work/ref_small.rgb" "$work/ref_other.rgb" && fail "the two shows render alike"

ffmpeg_render() {  # OUT FILTERS...
  local out=$1
  shift
  ffmpeg -nostdin -v error -f rawvideo -pix_fmt rgba -s $size -r 25 -i "$work/clip.rgba" \
    -frames:v $frames "$@" -f rawvideo -pix_fmt rgba "$out"
}

# ffmpeg, one instance.
ffmpeg_render "$work/ffmpeg_small.rgba" -vf "frei0r=quorvantile:small.qvs|29.97"
same_as_reference "$work/ffmpeg_small.rgba" small "ffmpeg's frei0r filter"

# melt: frame rate left at its default of 29.97.
timeout 120 melt -silent -profile "$work/profile" "$work/clip.nut" in=0 out=$((frames - 1)) \
  -filter frei0r.quorvantile show=small.qvs \
  -consumer "avformat:$work/melt_small.rgba" f=rawvideo vcodec=rawvideo pix_fmt=rgba an=1 \
  >/dev/null 2>"$work/melt.err" || { cat "$work/melt.err" >&2; fail "melt failed"; }
same_as_reference "$work/melt_small.rgba" small "melt"

# Two instances with two shows in one graph render as each alone.
ffmpeg -nostdin -v error -f rawvideo -pix_fmt rgba -s $size -r 25 -i "$work/clip.rgba" -frames:v $frames \
  -filter_complex "[0]split[a][b];[a]frei0r=quorvantile:small.qvs|29.97[x];[b]frei0r=quorvantile:$work/other.qvs|29.97[y]" \
  -map "[x]" -frames:v $frames -f rawvideo -pix_fmt rgba "$work/pair_small.rgba" \
  -map "[y]" -frames:v $frames -f rawvideo -pix_fmt rgba "$work/pair_other.rgba"
same_as_reference "$work/pair_small.rgba" small "the first of two instances"
same_as_reference "$work/pair_other.rgba" other "the second of two instances"

# Rows wider than the frame (a crop of a wider clip): ffmpeg copies them for
# the filter and loses the frame's time on the way; the filter then counts
# frames, which at the clip's own rate are the show's frames 0 1 2 3 ...
ffmpeg -nostdin -v error -f rawvideo -pix_fmt rgba -s $size -r 25 -i "$work/clip.rgba" -vf pad=176:120:0:0 \
  -f rawvideo -pix_fmt rgba "$work/wide.rgba"
for ((n = 0; n < frames; n++)); do
  "$qvtool" render small.qvs --frame $n --background "$work/in_$n.bmp" --out "$work/ref_counted_$n.bmp"
done
ffmpeg -nostdin -v error -start_number 0 -i "$work/ref_counted_%d.bmp" -f rawvideo -pix_fmt rgb24 \
  "$work/ref_counted.rgb"
ffmpeg -nostdin -v error -f rawvideo -pix_fmt rgba -s 176x120 -r 25 -i "$work/wide.rgba" -frames:v $frames \
  -vf "crop=160:120:0:0,frei0r=quorvantile:small.qvs|25" -f rawvideo -pix_fmt rgba "$work/counted.rgba"
same_as_reference "$work/counted.rgba" counted "frames that reach the filter without a time"

# A missing show: the video passes through, said once.
ffmpeg_render "$work/missing.rgba" -vf "frei0r=quorvantile:none.qvs|29.97" 2>"$work/missing.err"
cmp -s "$work/missing.rgba" "$work/clip7.rgba" || fail "a missing show does not pass the video through"
[ "$(wc -l <"$work/missing.err")" = 1 ] && grep -q "none.qvs.*passes through" "$work/missing.err" ||
  { cat "$work/missing.err" >&2; fail "a missing show is not said exactly once"; }
echo "frei0r_hosts_test: ffmpeg, melt, two instances and a missing show as qvtool renders them"
