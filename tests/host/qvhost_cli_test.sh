#!/usr/bin/env bash
# scripts/qvhost render as its users meet it, on tiny generated clips: a
# failing render leaves an existing output as it was, -y replaces it, Ctrl+C
# keeps a playable file, the clip's rate, sound, colours and fields reach the
# output (ffprobe), odd sizes render, frame folders go in numeric order,
# every --help exits 0.
#   qvhost_cli_test.sh SOURCE BUILD
set -uo pipefail
source=$1 build=$2
work="$build/qvhost_cli_test"
rm -rf "$work"
mkdir -p "$work"
plugin="$build/bin/Quorvantile.avx"
qvhost="$source/scripts/qvhost"
source "$source/tests/host/default_settings.sh"
use_default_settings "$build"
shows="$source/tests/data/shows"
failures=0 passes=0
check() {  # WHAT yes|no [DETAIL]
  if [ "$2" = yes ]; then passes=$((passes + 1)); else failures=$((failures + 1)); echo "FAILED: $1 ${3:-}"; fi
}
probe() {  # FILE STREAM ENTRY...: the values in the order asked, joined by commas
  local file=$1 stream=$2 values=() entry
  shift 2
  for entry in "$@"; do
    values+=("$(ffprobe -v error -select_streams "$stream" -show_entries "stream=$entry" -of csv=p=0 "$file" 2>/dev/null | head -n1)")
  done
  (IFS=,; echo "${values[*]}")
}
# Seconds of sound in a file, from its decoded samples.
sound_seconds() {
  local bytes
  bytes=$(ffmpeg -nostdin -v error -i "$1" -map 0:a:0 -f s16le -ac 1 -ar 48000 - 2>/dev/null | wc -c)
  awk -v b="$bytes" 'BEGIN { printf "%.3f", b / 96000 }'
}
gen() { ffmpeg -nostdin -v error -y "$@"; }
render() { "$qvhost" render "$plugin" --show small.qvs "$@"; }

# Clips: 30000/1001 with sound, BT.709, top field first; the same bottom first;
# 25 fps square; 16:9 odd-sized; a folder frame1 ... frame12.
clip() {  # NAME FIELD-ORDER
  local fo=$2 setfield=tff
  [ "$fo" = bb ] && setfield=bff
  gen -f lavfi -i testsrc=size=160x120:rate=30000/1001 -f lavfi -i sine=frequency=440:sample_rate=48000 \
    -t 0.4 -vf "setfield=$setfield" -c:v libx264 -preset ultrafast -flags +ildct+ilme -x264-params "$setfield=1" \
    -field_order "$fo" -colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv \
    -pix_fmt yuv420p -c:a aac "$work/$1"
}
clip tff.mp4 tt
clip bff.mp4 bb
gen -f lavfi -i testsrc=size=160x120:rate=25 -frames:v 6 -c:v ffv1 "$work/square.mkv"
gen -f lavfi -i testsrc=size=711x401:rate=25 -frames:v 3 -c:v ffv1 "$work/odd.mkv"
mkdir "$work/numbered"
gen -f lavfi -i testsrc=size=64x48:rate=25 -frames:v 12 -pix_fmt bgr24 "$work/numbered/frame%d.bmp"
# A show without pictures: the output is the clip itself.
{ printf '\x34\x12\x01\x00\x52\x01\x00\x00'; head -c 330 /dev/zero; } >"$work/empty.qvs"
echo "not a show" >"$work/text.qvs"
cd "$shows"

# Nothing lost: each failing invocation leaves the existing output as it was.
gen -f lavfi -i testsrc2=size=64x48:rate=25 -frames:v 2 "$work/precious.mp4"
before=$(md5sum <"$work/precious.mp4")
expect_refusal() {  # WHAT MESSAGE-PART ARGS...
  local what=$1 want=$2
  shift 2
  "$qvhost" render "$@" >"$work/out.txt" 2>"$work/err.txt"
  local code=$?
  [ "$code" != 0 ] && [ "$(wc -l <"$work/err.txt")" = 1 ] && grep -q -- "$want" "$work/err.txt" &&
    ! grep -q 'Z:' "$work/err.txt" &&
    [ "$(md5sum <"$work/precious.mp4")" = "$before" ] && check "$what" yes ||
    check "$what" no "(exit $code: $(cat "$work/err.txt"))"
}
p=(--input "$work/tff.mp4" --output "$work/precious.mp4")
expect_refusal "reversed range" "ends before it starts" "$plugin" --show small.qvs "${p[@]}" --frames 10-5 -y
expect_refusal "unknown option" "unknown option --bogus" "$plugin" --show small.qvs "${p[@]}" --bogus 1 -y
expect_refusal "text as show" "text.qvs: is not a stored show" "$plugin" --show "$work/text.qvs" "${p[@]}" -y
expect_refusal "range after the clip" "no frame 40" "$plugin" --show small.qvs "${p[@]}" --frames 40-50 -y
expect_refusal "no -y" "exists (-y replaces it)" "$plugin" --show small.qvs "${p[@]}"
expect_refusal "missing --output" "render needs --output" "$plugin" --show small.qvs --input "$work/tff.mp4"
expect_refusal "missing plug-in" "no such plug-in" "$work/none.avx" --show small.qvs "${p[@]}" -y
cd "$work"  # the show's pictures are named relative to its folder
expect_refusal "missing pictures, --strict" "3 problems (qvtool show check): picture 0 file" "$plugin" --show "$shows/small.qvs" \
  "${p[@]}" -y --strict
cd "$shows"
expect_refusal "no such clip" "none.mp4: no such clip" "$plugin" --show small.qvs --input "$work/none.mp4" \
  --output "$work/precious.mp4" -y
leftovers=$(find "$work" -name '.*qvrender*' | wc -l)
check "no temporary left behind" "$([ "$leftovers" = 0 ] && echo yes || echo no)"
render --input "$work/square.mkv" --output "$work/precious.mp4" -y --quiet 2>"$work/err.txt"
[ "$(md5sum <"$work/precious.mp4")" != "$before" ] && [ "$(probe "$work/precious.mp4" v:0 width)" = 160 ] &&
  check "-y replaces" yes || check "-y replaces" no

# The clip's properties carried through, in each default output.
for ext in mp4 mov mkv; do
  out="$work/out-tff.$ext"
  render --input "$work/tff.mp4" --output "$out" --frames 2-7 --quiet 2>"$work/err.txt"
  got="$(probe "$out" v:0 r_frame_rate field_order color_primaries color_transfer) $(probe "$out" a:0 codec_type)"
  [ "$got" = "30000/1001,tt,bt709,bt709 audio" ] && check "$ext: rate, fields, colours, sound" yes ||
    check "$ext: rate, fields, colours, sound" no "($got)"
  frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$out")
  seconds=$(sound_seconds "$out")
  awk -v s="$seconds" 'BEGIN { exit !(s > 0.15 && s < 0.25) }' && [ "$frames" = 6 ] &&
    check "$ext: six frames, sound cut to them" yes || check "$ext: six frames, sound cut to them" no "($frames, $seconds s)"
done
codecs="$(probe "$work/out-tff.mov" v:0 codec_name pix_fmt) $(probe "$work/out-tff.mkv" v:0 codec_name) $(probe "$work/out-tff.mp4" v:0 codec_name color_space)"
[ "$codecs" = "prores,yuv422p10le ffv1 h264,bt709" ] && check "extension defaults" yes || check "extension defaults" no "($codecs)"
render --input "$work/tff.mp4" --output "$work/codec.mkv" --codec libx264 --quality 30 --quiet 2>/dev/null
[ "$(probe "$work/codec.mkv" v:0 codec_name)" = h264 ] && check "--codec" yes || check "--codec" no

# Colours: with no pictures the output is the clip, converted with its own
# matrix both ways (BT.601 on the way out would shift the colours).
"$qvhost" render "$plugin" --show "$work/empty.qvs" --input "$work/tff.mp4" --output "$work/same.mp4" \
  --fields progressive --quiet 2>/dev/null
psnr=$(ffmpeg -nostdin -v info -i "$work/same.mp4" -i "$work/tff.mp4" -lavfi "[0][1]psnr" -f null - 2>&1 |
  sed -n 's/.*average:\([0-9.inf]*\).*/\1/p')
wrong=$(ffmpeg -nostdin -v info -i "$work/same.mp4" -i "$work/tff.mp4" \
  -lavfi "[1]scale=in_color_matrix=bt709:out_color_matrix=bt601,format=yuv420p[b];[0][b]psnr" -f null - 2>&1 |
  sed -n 's/.*average:\([0-9.inf]*\).*/\1/p')
awk -v p="$psnr" -v w="$wrong" 'BEGIN { if (p == "inf") p = 200; exit !(p > 33 && p > w + 5) }' &&
  check "BT.709 colours kept" yes || check "BT.709 colours kept" no "($psnr dB, against BT.601 $wrong dB)"

# --rate tells the plug-in, the output keeps the clip's timing.
render --input "$work/square.mkv" --output "$work/rate.mkv" --rate 50 --quiet 2>/dev/null
[ "$(probe "$work/rate.mkv" v:0 r_frame_rate)" = 25/1 ] && check "--rate keeps the timing" yes ||
  check "--rate keeps the timing" no "($(probe "$work/rate.mkv" v:0 r_frame_rate))"

# interlaced on a bottom-first clip: the bottom field is the frame's moment,
# as the progressive render of the same frame shows it.
render --input "$work/bff.mp4" --output "$work/bff-i.mkv" --fields interlaced --quiet 2>/dev/null
render --input "$work/bff.mp4" --output "$work/bff-p.mkv" --fields progressive --quiet 2>/dev/null
field_psnr() {  # FIELD
  ffmpeg -nostdin -v info -i "$work/bff-i.mkv" -i "$work/bff-p.mkv" \
    -lavfi "[0]field=$1[a];[1]field=$1[b];[a][b]psnr" -f null - 2>&1 | sed -n 's/.*average:\([0-9.inf]*\).*/\1/p'
}
bottom=$(field_psnr bottom) top=$(field_psnr top)
awk -v b="$bottom" -v t="$top" 'BEGIN { if (b == "inf") b = 200; exit !(b > t + 3) }' &&
  [ "$(probe "$work/bff-i.mkv" v:0 field_order)" = bb ] && check "interlaced takes the clip's order" yes ||
  check "interlaced takes the clip's order" no "(bottom $bottom dB, top $top dB)"

# Odd sizes at their exact size.
for ext in mp4 mov; do
  render --input "$work/odd.mkv" --output "$work/odd.$ext" --quiet 2>/dev/null
  [ "$(probe "$work/odd.$ext" v:0 width height)" = 711,401 ] && check "711x401 .$ext" yes || check "711x401 .$ext" no
done

# Frame folders in numeric order; a folder with frames is refused, -y replaces them all.
"$qvhost" render "$plugin" --show "$work/empty.qvs" --input "$work/numbered" --output "$work/frames" --quiet 2>/dev/null
order=yes
for n in 1 2 9 10 12; do
  a=$(ffmpeg -v error -i "$work/numbered/frame$n.bmp" -f rawvideo -pix_fmt rgb24 - | md5sum)
  b=$(ffmpeg -v error -i "$work/frames/$(printf 'frame_%06d.bmp' $((n - 1)))" -f rawvideo -pix_fmt rgb24 - | md5sum)
  [ "$a" = "$b" ] || order=no
done
check "frame1 ... frame12 in numeric order" "$order"
"$qvhost" render "$plugin" --show "$work/empty.qvs" --input "$work/numbered" --output "$work/frames" --quiet \
  2>"$work/err.txt"
[ $? != 0 ] && grep -q "already holds frames" "$work/err.txt" && check "a folder with frames refused" yes ||
  check "a folder with frames refused" no
cp "$work/numbered/frame1.bmp" "$work/frames/keep.bmp"
"$qvhost" render "$plugin" --show "$work/empty.qvs" --input "$work/numbered" --output "$work/frames" --quiet \
  --frames 3-4 --format tga -y 2>/dev/null
[ "$(ls "$work/frames" | tr '\n' ' ')" = "frame_000003.tga frame_000004.tga keep.bmp " ] && check "-y replaces the frames" yes ||
  check "-y replaces the frames" no "($(ls "$work/frames" | tr '\n' ' '))"

# qvhost.exe itself refuses to write over frames unless told.
"$source/cmake/wine-run" "$build/bin/qvhost.exe" render "$plugin" --show "$work/empty.qvs" \
  --input "$work/numbered" --output "$work/frames" --quiet 2>"$work/err.txt"
[ $? = 1 ] && grep -q "frames: already holds frames (--overwrite" "$work/err.txt" &&
  check "qvhost.exe refuses a folder with frames" yes || check "qvhost.exe refuses a folder with frames" no

# A raw clip that gives no frames at all is a failure, not an empty video.
"$source/cmake/wine-run" "$build/bin/qvhost.exe" render "$plugin" --show "$work/empty.qvs" \
  --input - --size 16x16 --total 5 --output - --quiet </dev/null >"$work/none.raw" 2>"$work/err.txt"
[ $? = 1 ] && grep -q "the clip gave no frames" "$work/err.txt" && [ ! -s "$work/none.raw" ] &&
  check "a clip without frames fails" yes || check "a clip without frames fails" no "($(cat "$work/err.txt"))"

# Warnings before the render: a clamped range, a stage of another shape; the
# plug-in's settings file is as it was after --aspect.
settings="$build/wineprefix/drive_c/users/Public/Quorvantile.ini"
settings_before=$(md5sum <"$settings" 2>/dev/null)
render --input "$work/odd.mkv" --output "$work/warn.mkv" --frames 1-9 --quiet 2>"$work/err.txt"
grep -q "warning: the clip ends at frame 2: render.* frames 1-2" "$work/err.txt" &&
  grep -q "warning: the clip is 16:9 and the stage 4:3" "$work/err.txt" && check "warnings" yes ||
  check "warnings" no "($(cat "$work/err.txt"))"
render --input "$work/odd.mkv" --output "$work/wide.mkv" --frames 1-2 --aspect 16:9 --quiet 2>"$work/err.txt"
! grep -q "stage" "$work/err.txt" && ! cmp -s <(ffmpeg -v error -i "$work/wide.mkv" -f rawvideo - 2>/dev/null) \
  <(ffmpeg -v error -i "$work/warn.mkv" -f rawvideo - 2>/dev/null) && [ "$(md5sum <"$settings" 2>/dev/null)" = "$settings_before" ] &&
  check "--aspect 16:9, settings kept" yes || check "--aspect 16:9, settings kept" no

# Ctrl+C (SIGINT) keeps what was rendered, playable, under a name of its own;
# the complete output it was to replace stays as it was.
gen -f lavfi -i testsrc=size=320x240:rate=25 -frames:v 3000 -c:v libx264 -preset ultrafast "$work/long.mp4"
cp "$work/precious.mp4" "$work/stopped.mp4"
complete=$(md5sum <"$work/stopped.mp4")
# Waits (bounded) until a render's -progress says it wrote N frames.
wait_frames() {  # PROGRESS N
  for _ in $(seq 1200); do
    [ "$(sed -n 's/^frame=//p' "$1" 2>/dev/null | tail -n1)" -ge "$2" ] 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}
rm -f "$work/progress.txt"
"$qvhost" render "$plugin" --show small.qvs --input "$work/long.mp4" --output "$work/stopped.mp4" -y \
  -progress "$work/progress.txt" 2>"$work/err.txt" &
pid=$!
wait_frames "$work/progress.txt" 5
kill -INT "$pid"
wait "$pid"
code=$?
kept=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 \
  "$work/stopped.partial.mp4" 2>/dev/null)
[ "$code" = 130 ] && [ "${kept:-0}" -gt 0 ] 2>/dev/null && [ "$kept" -lt 3000 ] &&
  [ "$(md5sum <"$work/stopped.mp4")" = "$complete" ] &&
  grep -q "stopped: $work/stopped.partial.mp4 holds frames 0-$((kept - 1))" "$work/err.txt" &&
  check "Ctrl+C keeps a playable file of its own" yes ||
  check "Ctrl+C keeps a playable file of its own" no "(exit $code, $kept frames: $(tail -c 300 "$work/err.txt"))"

# Ctrl+C while qvhost.exe is still starting: exit 130, the complete output
# untouched, nothing without a video stream left, the settings as they were.
settings_before=$(md5sum <"$settings" 2>/dev/null)
rm -f "$work"/stopped.partial*
"$qvhost" render "$plugin" --show small.qvs --input "$work/long.mp4" --output "$work/stopped.mp4" -y \
  --aspect 16:9 --quiet 2>"$work/err.txt" &
pid=$!
# The wrapper becomes qvrender; once it catches SIGINT, a Ctrl+C is its own.
for _ in $(seq 1000); do
  mask=$(sed -n 's/^SigCgt:\s*//p' "/proc/$pid/status" 2>/dev/null)
  [ -n "$mask" ] && [ $((0x$mask & 2)) != 0 ] && break
  sleep 0.01
done
kill -INT "$pid"
wait "$pid"
code=$?
video=yes
for f in "$work"/stopped.partial*; do
  [ -e "$f" ] || continue
  [ "$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$f" 2>/dev/null | head -n1)" = video ] || video=no
done
[ "$code" = 130 ] && [ "$video" = yes ] && [ "$(md5sum <"$work/stopped.mp4")" = "$complete" ] &&
  [ "$(md5sum <"$settings" 2>/dev/null)" = "$settings_before" ] && check "Ctrl+C while the plug-in starts" yes ||
  check "Ctrl+C while the plug-in starts" no "(exit $code: $(tail -c 300 "$work/err.txt"))"

# The plug-in's settings file is as it was after every failure, even when
# qvhost.exe dies in the middle of a render with its overrides in place.
settings_before=$(md5sum <"$settings" 2>/dev/null)
cp "$work/text.qvs" "$work/not-a-plugin.avx"
"$qvhost" render "$work/not-a-plugin.avx" --show small.qvs --input "$work/square.mkv" --output "$work/f1.mkv" \
  --aspect 16:9 --fields interlaced-top --quiet 2>/dev/null
code1=$?
render --input "$work/square.mkv" --output "$work/f2.mp4" --aspect 16:9 --encoder-options "-preset nosuch" --quiet 2>/dev/null
code2=$?
"$qvhost" render "$plugin" --show small.qvs --input "$work/long.mp4" --output "$work/f3.mp4" --aspect 16:9 \
  --fields interlaced-bottom --quiet 2>"$work/err.txt" &
pid=$!
# While the plug-in starts, the file holds the render's overrides: then
# qvhost.exe (the render's child, in a process group of its own) ends as a crash would end it.
for _ in $(seq 1000); do [ "$(md5sum <"$settings" 2>/dev/null)" != "$settings_before" ] && break; sleep 0.01; done
child=$(ps -o pid= --ppid "$pid" | head -n1 | tr -d ' ')
[ -n "$child" ] && kill -KILL -- "-$child"
wait "$pid"
code3=$?
[ "$code1" = 1 ] && [ "$code2" = 1 ] && [ "$code3" = 1 ] && [ -n "$child" ] && [ ! -e "$work/f3.mp4" ] &&
  [ "$(md5sum <"$settings" 2>/dev/null)" = "$settings_before" ] && check "settings unchanged after failures" yes ||
  check "settings unchanged after failures" no "(exits $code1 $code2 $code3)"

# Every --help exits 0 and prints the usage.
for args in "--help" "render --help" "render $plugin --show x --help"; do
  "$qvhost" $args >"$work/out.txt" 2>&1 && grep -q "^usage:" "$work/out.txt" && check "qvhost $args" yes ||
    check "qvhost $args" no
done
for args in "--help" "render --help" "info --help"; do
  "$source/cmake/wine-run" "$build/bin/qvhost.exe" $args >"$work/out.txt" 2>&1 && grep -q "usage:" "$work/out.txt" &&
    check "qvhost.exe $args" yes || check "qvhost.exe $args" no
done

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
