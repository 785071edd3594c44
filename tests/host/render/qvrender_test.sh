#!/usr/bin/env bash
# qvrender as ffmpeg users meet it, composing with the portable core on tiny
# generated clips; ffprobe and ffmpeg's own filters judge the outputs.
#   qvrender_test.sh SOURCE BUILD QVRENDER
set -uo pipefail
source=$1 build=$2 qvrender=$3
work="$build/qvrender_test"
rm -rf "$work"
mkdir -p "$work"
shows="$source/tests/data/shows"
failures=0 passes=0
check() {  # WHAT yes|no [DETAIL]
  if [ "$2" = yes ]; then passes=$((passes + 1)); else failures=$((failures + 1)); echo "FAILED: $1 ${3:-}"; fi
}
gen() { ffmpeg -nostdin -v error -y "$@"; }
# The values of one stream's entries, joined by commas.
probe() {  # FILE STREAM ENTRY...
  local file=$1 stream=$2 values=() entry
  shift 2
  for entry in "$@"; do
    values+=("$(ffprobe -v error -select_streams "$stream" -show_entries "stream=$entry" -of csv=p=0 "$file" 2>/dev/null | head -n1)")
  done
  (IFS=,; echo "${values[*]}")
}
frames_in() { ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1" 2>/dev/null; }
stream_types() { ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$1" 2>/dev/null | paste -sd, -; }
# A show without pictures: the output is the clip itself.
empty="$work/empty.qvs"
{ printf '\x34\x12\x01\x00\x52\x01\x00\x00'; head -c 330 /dev/zero; } >"$empty"
settings="$work/Quorvantile.ini"
printf '[Quorvantile]\r\nAspectMode=7500\r\n' >"$settings"
qv() { "$qvrender" --settings "$settings" --quiet "$@"; }
# Two pictures agree when ffmpeg's PSNR says so.
psnr() {  # A B [FILTER-OF-B]
  ffmpeg -nostdin -v info -i "$1" -i "$2" -lavfi "[1]${3:-null}[b];[0][b]psnr" -f null - 2>&1 |
    sed -n 's/.*average:\([0-9.inf]*\).*/\1/p'
}
same_picture() { awk -v p="$1" 'BEGIN { if (p == "inf") p = 200; exit !(p > 40) }'; }

cd "$shows"

# Containers ffmpeg reads without a frame count: every frame and the sound come through.
gen -f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 -t 1 \
  -c:v mpeg2video -q:v 2 -c:a mp2 "$work/clip.ts"
gen -i "$work/clip.ts" -c copy "$work/clip.mpg"
for ext in ts mpg; do
  qv --show "$empty" -i "$work/clip.$ext" -o "$work/from-$ext.mkv" 2>"$work/err.txt"
  got="$(frames_in "$work/from-$ext.mkv") $(stream_types "$work/from-$ext.mkv") $(psnr "$work/from-$ext.mkv" "$work/clip.$ext")"
  [[ $got == "25 video,audio "* ]] && same_picture "${got##* }" && check ".$ext input" yes || check ".$ext input" no "($got)"
done

# A phone clip turned a quarter: the frames come out upright, at the turned size.
# (the track header's matrix says: turn it a quarter clockwise)
gen -f lavfi -i testsrc=size=160x96:rate=25 -frames:v 5 -c:v libx264 -preset ultrafast "$work/turned.mp4"
perl -0777 -pi -e 's/(tkhd.{40}).{36}/$1 . pack("N9", 0, 0x10000, 0, 0xFFFF0000, 0, 0, 0, 0, 0x40000000)/se' \
  "$work/turned.mp4"
qv --show "$empty" -i "$work/turned.mp4" -o "$work/upright.mkv" 2>/dev/null
p=$(psnr "$work/upright.mkv" "$work/turned.mp4")  # ffmpeg turns its input itself
[ "$(probe "$work/upright.mkv" v:0 width height)" = 96,160 ] && same_picture "$p" && check "rotation applied" yes ||
  check "rotation applied" no "($(probe "$work/upright.mkv" v:0 width height), $p dB)"

# A variable-rate clip: frames dropped here and there, a flash and a beep at
# each second. The output keeps every timestamp, so they stay together.
gen -f lavfi -i "color=c=black:s=64x48:r=30:d=4,geq=lum='if(lt(mod(T\,1)\,0.03)\,235\,16)':cb=128:cr=128,select='not(between(n\,5\,12)+between(n\,40\,47)+between(n\,70\,75))'" \
  -f lavfi -i "aevalsrc='if(lt(mod(t\,1)\,0.03)\,sin(2*PI*1000*t)\,0)':s=48000:d=4" \
  -fps_mode vfr -c:v ffv1 -c:a pcm_s16le "$work/vfr.mkv" 2>/dev/null ||
gen -f lavfi -i "color=c=black:s=64x48:r=30:d=4,geq=lum='if(lt(mod(T\,1)\,0.03)\,235\,16)':cb=128:cr=128,select='not(between(n\,5\,12)+between(n\,40\,47)+between(n\,70\,75))'" \
  -f lavfi -i "aevalsrc='if(lt(mod(t\,1)\,0.03)\,sin(2*PI*1000*t)\,0)':s=48000:d=4" \
  -vsync vfr -c:v ffv1 -c:a pcm_s16le "$work/vfr.mkv"
qv --show "$empty" -i "$work/vfr.mkv" -o "$work/vfr-out.mkv" 2>/dev/null
times() { ffprobe -v error -select_streams v:0 -show_entries frame=pts_time -of csv=p=0 "$1" | tr '\n' ' '; }
flashes() {
  ffprobe -v error -f lavfi -i "movie=$1,signalstats" -show_entries frame=pts_time:frame_tags=lavfi.signalstats.YAVG \
    -of csv=p=0 | awk -F, '$2 > 100 { printf "%.3f ", $1 }'
}
beeps() {
  ffmpeg -nostdin -v info -i "$1" -map 0:a:0 -af silencedetect=n=-30dB:d=0.1 -f null - 2>&1 |
    sed -n 's/.*silence_end: \([0-9.]*\).*/\1/p' | tr '\n' ' '
}
# Flashes at 1, 2 and 3 s (not where counting frames at 30 fps would put them), each beep within a frame.
in_sync() {  # FILE
  local f b
  f=$(flashes "$1") b=$(beeps "$1")
  awk -v f="$f" -v b="$b" 'BEGIN { n = split(f, F, " "); m = split(b, B, " "); ok = n == 4
    for (i = 1; i <= n; i++) { if (F[i] - (i - 1) > 0.01 || F[i] - (i - 1) < -0.01) ok = 0
      near = 0; for (j = 1; j <= m; j++) if (B[j] - F[i] < 0.034 && F[i] - B[j] < 0.034) near = 1
      if (i > 1 && !near) ok = 0 }
    print ok ? "yes" : "no" }'
}
[ "$(times "$work/vfr-out.mkv")" = "$(times "$work/vfr.mkv")" ] && [ "$(in_sync "$work/vfr-out.mkv")" = yes ] &&
  check "variable rate: timestamps kept, flashes with their beeps" yes ||
  check "variable rate: timestamps kept, flashes with their beeps" no "(flashes $(flashes "$work/vfr-out.mkv"), beeps $(beeps "$work/vfr-out.mkv"))"
# PCM cannot go into MP4: the sound is encoded as AAC, still in step.
qv --show "$empty" -i "$work/vfr.mkv" -o "$work/vfr-out.mp4" 2>"$work/err.txt"
[ "$(probe "$work/vfr-out.mp4" a:0 codec_name)" = aac ] && grep -q "encoded as aac" "$work/err.txt" &&
  [ "$(in_sync "$work/vfr-out.mp4")" = yes ] && check "sound encoded again for MP4, in step" yes ||
  check "sound encoded again for MP4, in step" no "(flashes $(flashes "$work/vfr-out.mp4"), beeps $(beeps "$work/vfr-out.mp4"))"

# Two sound tracks and subtitles are carried; --map, -an and -sn leave them out.
printf '1\n00:00:00,000 --> 00:00:00,800\nhello\n\n' >"$work/sub.srt"
gen -f lavfi -i testsrc=size=64x48:rate=25:duration=1 -f lavfi -i sine=frequency=440:duration=1 \
  -f lavfi -i sine=frequency=880:duration=1 -i "$work/sub.srt" -map 0 -map 1 -map 2 -map 3 \
  -c:v ffv1 -c:a flac -c:s srt -metadata:s:a:1 language=fra "$work/multi.mkv"
qv --show "$empty" -i "$work/multi.mkv" -o "$work/multi-out.mkv" 2>/dev/null
qv --show "$empty" -i "$work/multi.mkv" -o "$work/multi-map.mkv" --map -0:a:0 -sn 2>/dev/null
qv --show "$empty" -i "$work/multi.mkv" -o "$work/multi-an.mkv" -an 2>/dev/null
language() { ffprobe -v error -select_streams "$2" -show_entries stream_tags=language -of csv=p=0 "$1" 2>/dev/null; }
got="$(stream_types "$work/multi-out.mkv") $(language "$work/multi-out.mkv" a:1) $(stream_types "$work/multi-map.mkv") $(language "$work/multi-map.mkv" a:0) $(stream_types "$work/multi-an.mkv")"
[ "$got" = "video,audio,audio,subtitle fra video,audio fra video,subtitle" ] && check "streams carried and mapped" yes ||
  check "streams carried and mapped" no "($got)"

# Into MP4, which holds neither FLAC nor SRT: AAC and MP4's own text, the words and times kept.
qv --show "$empty" -i "$work/multi.mkv" -o "$work/multi.mp4" 2>/dev/null
got="$(ffprobe -v error -show_entries stream=codec_name -of csv=p=0 "$work/multi.mp4" | paste -sd,) $(ffmpeg -nostdin -v error -i "$work/multi.mp4" -map 0:s -f srt - | tr '\n' ' ')"
[ "$got" = "h264,aac,aac,mov_text 1 00:00:00,000 --> 00:00:00,800 hello  " ] && check "sound and subtitles encoded again for MP4" yes ||
  check "sound and subtitles encoded again for MP4" no "($got)"

# --frames seeks: near the end of a long clip it decodes as little as near its start.
gen -f lavfi -i testsrc=size=64x48:rate=25 -frames:v 3000 -g 50 -c:v libx264 -preset ultrafast "$work/long.mp4"
decoded() {  # RANGE
  qv --show "$empty" -i "$work/long.mp4" -o "$work/range.mkv" -y --frames "$1" -progress "$work/progress.txt" 2>/dev/null
  sed -n 's/^frames_decoded=//p' "$work/progress.txt" | tail -n1
}
near_start=$(decoded 10-19) near_end=$(decoded 2980-2989)
want=$(ffmpeg -nostdin -v error -i "$work/long.mp4" -vf "select='between(n\,2980\,2989)'" -fps_mode passthrough -f framemd5 - 2>/dev/null | grep -v '^#' | cut -d, -f6 | tr -d ' ' | paste -sd,)
have=$(ffmpeg -nostdin -v error -i "$work/range.mkv" -pix_fmt yuv420p -f framemd5 - 2>/dev/null | grep -v '^#' | wc -l)
[ "${near_end:-9999}" -lt 120 ] && [ "${near_start:-9999}" -lt 120 ] && [ "$have" = 10 ] &&
  check "--frames seeks" yes || check "--frames seeks" no "(decoded $near_start and $near_end, $have frames)"
# The frames are the right ones: frame 2985 of the clip is frame 5 of the range.
a=$(ffmpeg -nostdin -v error -i "$work/long.mp4" -vf "select='eq(n\,2985)'" -fps_mode passthrough -frames:v 1 -f rawvideo -pix_fmt rgb24 - | md5sum)
b=$(ffmpeg -nostdin -v error -i "$work/range.mkv" -vf "select='eq(n\,5)'" -fps_mode passthrough -frames:v 1 -f rawvideo -pix_fmt rgb24 - | md5sum)
ps=$(psnr <(ffmpeg -nostdin -v error -i "$work/range.mkv" -vf "select='eq(n\,5)'" -frames:v 1 -f image2pipe -c:v png - ) \
  <(ffmpeg -nostdin -v error -i "$work/long.mp4" -vf "select='eq(n\,2985)'" -frames:v 1 -f image2pipe -c:v png -))
same_picture "$ps" && check "--frames gives the frames asked for" yes || check "--frames gives the frames asked for" no "($ps dB)"
# Frames pass the stages (decode, compose, convert, encode) in order: each frame
# of a render longer than the stages hold at once is the one a render of it alone gives.
gen -f lavfi -i testsrc2=size=160x120:rate=25 -frames:v 48 -c:v libx264 -preset ultrafast "$work/counted.mp4"
frame_sums() { ffmpeg -nostdin -v error -i "$1" -f framemd5 - 2>/dev/null | grep -v '^#' | cut -d, -f6 | tr -d ' '; }
qv --show small.qvs -i "$work/counted.mp4" -o "$work/whole.mkv" --codec ffv1 2>/dev/null
sums=$(frame_sums "$work/whole.mkv")
in_order=yes
for ((n = 0; n < 48; n++)); do
  qv --show small.qvs -i "$work/counted.mp4" -o "$work/alone.mkv" -y --frames $n-$n --codec ffv1 2>/dev/null
  [ -n "$sums" ] && [ "$(frame_sums "$work/alone.mkv")" = "$(sed -n "$((n + 1))p" <<<"$sums")" ] ||
    { in_order=no; echo "  frame $n differs from the whole render's"; }
done
[ "$(sort -u <<<"$sums" | wc -l)" = 48 ] || { in_order=no; echo "  the 48 frames are not all different"; }
check "frames in order through the stages" "$in_order"
# -ss and a timecode choose the same frames.
qv --show "$empty" -i "$work/long.mp4" -o "$work/ss.mkv" -ss 00:01:59:05 -t 0.4 2>/dev/null
[ "$(frames_in "$work/ss.mkv")" = 10 ] && same_picture "$(psnr "$work/ss.mkv" "$work/range.mkv")" &&
  check "-ss timecode and -t" yes || check "-ss timecode and -t" no "($(frames_in "$work/ss.mkv") frames)"

# Encoder failures in the encoder's words; nothing is left behind.
gen -f lavfi -i testsrc=size=160x120:rate=25 -frames:v 3 -c:v ffv1 "$work/small.mkv"
fails() {  # WHAT MESSAGE-PART ARGS...
  local what=$1 want=$2
  shift 2
  qv --show "$empty" -i "$work/small.mkv" "$@" >/dev/null 2>"$work/err.txt"
  local code=$?
  [ "$code" = 1 ] && tail -n1 "$work/err.txt" | grep -q -- "$want" && [ ! -e "$work/fail.mp4" ] && [ ! -e "$work/fail.xyz" ] &&
    check "$what" yes || check "$what" no "(exit $code: $(cat "$work/err.txt"))"
}
fails "an unknown preset" "libx264: Error setting preset" -o "$work/fail.mp4" --encoder-options "-preset nosuch"
fails "an unknown extension" "knows no format for the extension .xyz" -o "$work/fail.xyz"
fails "an option the encoder lacks" "has no option -vf" -o "$work/fail.mp4" --encoder-options "-vf scale=8:8"
gen -f lavfi -i testsrc=size=720x486:rate=30000/1001 -frames:v 4 -vf setfield=tff -flags +ildct+ilme -field_order tt \
  -c:v ffv1 "$work/ntsc.mkv"
qv --show "$empty" -i "$work/ntsc.mkv" -o "$work/fail.mp4" --encoder-options "-pix_fmt yuv420p" 2>"$work/err.txt"
[ $? = 1 ] && grep -q "libx264: height not divisible by 4 (720x486)" "$work/err.txt" && [ ! -e "$work/fail.mp4" ] &&
  check "x264's own reason" yes || check "x264's own reason" no "($(cat "$work/err.txt"))"
# A full disk, as a write to /dev/full meets it: the system's reason.
qv --show "$empty" -i "$work/small.mkv" -o - -f nut >/dev/full 2>"$work/err.txt"
[ $? = 1 ] && [ "$(cat "$work/err.txt")" = "qvrender: -: No space left on device" ] && check "a full disk" yes ||
  check "a full disk" no "($(cat "$work/err.txt"))"
leftovers=$(find "$work" -name '.*.qvrender-*' | wc -l)
check "no temporary left after failures" "$([ "$leftovers" = 0 ] && echo yes || echo no)"
# A quoted value reaches the encoder whole.
qv --show "$empty" -i "$work/long.mp4" --frames 0-19 -o "$work/keyint.mp4" \
  --encoder-options '-preset ultrafast -x264-params "keyint=5:min-keyint=5:scenecut=0"' 2>/dev/null
keys=$(ffprobe -v error -select_streams v:0 -show_entries packet=flags -of csv=p=0 "$work/keyint.mp4" | grep -c K)
[ "$keys" = 4 ] && check "a quoted encoder option" yes || check "a quoted encoder option" no "($keys key frames)"

# 720x486 interlaced to .mp4: 4:2:2 H.264, top field first, said once.
qv --show "$empty" -i "$work/ntsc.mkv" -o "$work/ntsc.mp4" 2>"$work/err.txt"
got="$(probe "$work/ntsc.mp4" v:0 width height pix_fmt field_order) $(frames_in "$work/ntsc.mp4")"
[ "$got" = "720,486,yuv422p,tt 4" ] && [ "$(grep -c "4:2:2" "$work/err.txt")" = 1 ] && check "720x486 interlaced to .mp4" yes ||
  check "720x486 interlaced to .mp4" no "($got: $(cat "$work/err.txt"))"
# libx265 gets the clip's 4:2:0, not RGB.
if ffmpeg -hide_banner -h encoder=libx265 2>/dev/null | grep -q '^Encoder libx265'; then
  gen -f lavfi -i testsrc=size=64x48:rate=25 -frames:v 3 -c:v libx264 -preset ultrafast -pix_fmt yuv420p "$work/yuv.mp4"
  qv --show "$empty" -i "$work/yuv.mp4" -o "$work/hevc.mkv" --codec libx265 2>/dev/null
  [ "$(probe "$work/hevc.mkv" v:0 codec_name pix_fmt)" = hevc,yuv420p ] && check "libx265 in 4:2:0" yes ||
    check "libx265 in 4:2:0" no "($(probe "$work/hevc.mkv" v:0 codec_name pix_fmt))"
fi

# PNG folders, patterns and pipes, in and out.
mkdir "$work/png"
gen -f lavfi -i testsrc=size=64x48:rate=25 -frames:v 12 "$work/png/p%d.png"
qv --show "$empty" -i "$work/png" -o "$work/png-out" --format png 2>/dev/null
order=yes
for n in 1 2 9 10 12; do
  a=$(ffmpeg -v error -i "$work/png/p$n.png" -f rawvideo -pix_fmt rgb24 - | md5sum)
  b=$(ffmpeg -v error -i "$work/png-out/$(printf 'frame_%06d.png' $((n - 1)))" -f rawvideo -pix_fmt rgb24 - | md5sum)
  [ "$a" = "$b" ] || order=no
done
check "a PNG folder in natural order, PNG frames out" "$order"
mkdir "$work/pattern"
qv --show "$empty" -i "$work/png/p%d.png" -o "$work/pattern/f%04d.png" 2>/dev/null
got=$(ls -A "$work/pattern" | tr '\n' ' ')
qv --show "$empty" -i "$work/png/p%d.png" -o "$work/pattern/f%04d.png" 2>"$work/err.txt"
refused=$?
[ "$got" = "$(printf 'f%04d.png ' $(seq 1 12))" ] && [ "$refused" = 1 ] && grep -q "pattern/f00[01][0-9].png exists (-y replaces it)" "$work/err.txt" &&
  check "patterns in and out" yes || check "patterns in and out" no "($got; $(cat "$work/err.txt"))"
gen -f lavfi -i testsrc=size=64x48:rate=25 -frames:v 7 -c:v ffv1 -f nut - |
  qv --show "$empty" -i - -o - -f nut 2>"$work/err.txt" >"$work/piped.nut"
[ "$(frames_in "$work/piped.nut")" = 7 ] && [ ! -e "$shows/-" ] && check "pipes in and out" yes ||
  check "pipes in and out" no "($(cat "$work/err.txt"))"

# More than 40 000 frames into a folder that already holds some: -y replaces
# the old frames, keeps everything else, and loses none.
gen -f lavfi -i testsrc=size=16x16:rate=1000 -frames:v 40001 -c:v ffv1 "$work/many.mkv"
mkdir "$work/many"
cp "$work/png/p1.png" "$work/many/frame_099999.png"
echo keep >"$work/many/notes.txt"
qv --show "$empty" -i "$work/many.mkv" -o "$work/many" -y 2>/dev/null
code=$?
count=$(find "$work/many" -name 'frame_*.bmp' | wc -l)
[ "$code" = 0 ] && [ "$count" = 40001 ] && [ -f "$work/many/notes.txt" ] && [ ! -e "$work/many/frame_099999.png" ] &&
  [ -f "$work/many/frame_040000.bmp" ] && [ "$(find "$work" -maxdepth 1 -name '.*.qvrender-*' | wc -l)" = 0 ] &&
  check "40001 frames into a folder" yes || check "40001 frames into a folder" no "(exit $code, $count frames)"

# The settings file is read, never written: the same after a render with overrides and after failures.
before=$(md5sum <"$settings")
qv --show "$empty" -i "$work/small.mkv" -o "$work/aspect.mkv" --aspect 16:9 --fields interlaced-top 2>/dev/null
qv --show "$empty" -i "$work/small.mkv" -o "$work/fail.mp4" --aspect 16:9 --encoder-options "-preset nosuch" 2>/dev/null
[ "$(md5sum <"$settings")" = "$before" ] && check "settings untouched" yes || check "settings untouched" no

# Ctrl+C: never exit 0, never a file without video, never a complete output replaced.
gen -f lavfi -i testsrc=size=640x360:rate=25 -frames:v 3000 -c:v libx264 -preset ultrafast "$work/stop-clip.mp4"
gen -f lavfi -i testsrc2=size=64x48:rate=25 -frames:v 2 "$work/precious.mp4"
precious=$(md5sum <"$work/precious.mp4")
# Waits (bounded) until the render has written N frames.
wait_frames() {  # PROGRESS N
  for _ in $(seq 600); do
    [ "$(sed -n 's/^frame=//p' "$1" 2>/dev/null | tail -n1)" -ge "$2" ] 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}
# Waits (bounded) until the program catches SIGINT: from then on a Ctrl+C is its own.
wait_handler() {  # PID
  for _ in $(seq 600); do
    mask=$(sed -n 's/^SigCgt:\s*//p' "/proc/$1/status" 2>/dev/null)
    [ -n "$mask" ] && [ $((0x$mask & 2)) != 0 ] && return 0
    sleep 0.01
  done
  return 1
}
stop_at() {  # FRAMES SIGNALS OUT [OPTION...]
  rm -f "$work/stop.txt"
  "$qvrender" --settings "$settings" --show small.qvs -i "$work/stop-clip.mp4" -o "$3" -y -progress "$work/stop.txt" \
    "${@:4}" 2>"$work/err.txt" &
  local pid=$!
  if [ "$1" = 0 ]; then wait_handler "$pid"; else wait_frames "$work/stop.txt" "$1"; fi
  kill -INT "$pid"
  # Signals sent at once merge into one: the second waits until the first is taken.
  if [ "$2" = 2 ]; then
    for _ in $(seq 600); do grep -q "stopping after the frame in hand" "$work/err.txt" && break; sleep 0.01; done
    kill -INT "$pid"
  fi
  wait "$pid"
}
stop_at 0 1 "$work/precious.mp4"
code=$?
bad=no
for f in "$work"/precious*; do [ "$(frames_in "$f")" -gt 0 ] 2>/dev/null || bad=yes; done
[ "$code" = 130 ] && [ "$bad" = no ] && [ "$(md5sum <"$work/precious.mp4")" = "$precious" ] &&
  check "Ctrl+C at the start" yes || check "Ctrl+C at the start" no "(exit $code: $(tail -c 300 "$work/err.txt"))"
stop_at 5 1 "$work/precious.mp4"
code=$?
kept=$(frames_in "$work/precious.partial.mp4")
[ "$code" = 130 ] && [ "${kept:-0}" -gt 0 ] 2>/dev/null && [ "$kept" -lt 3000 ] &&
  [ "$(md5sum <"$work/precious.mp4")" = "$precious" ] &&
  grep -q "stopped: $work/precious.partial.mp4 holds frames 0-$((kept - 1))" "$work/err.txt" &&
  [ "$(stream_types "$work/precious.partial.mp4")" = video ] && check "Ctrl+C keeps a playable file of its own" yes ||
  check "Ctrl+C keeps a playable file of its own" no "(exit $code, $kept frames: $(tail -c 300 "$work/err.txt"))"
stop_at 5 1 "$work/precious.mp4"
[ $? = 130 ] && [ -f "$work/precious.partial-2.mp4" ] && [ "$(frames_in "$work/precious.partial.mp4")" = "$kept" ] &&
  check "a second stop keeps the first partial file" yes || check "a second stop keeps the first partial file" no
# A slow encoder, so that emptying its queue gives the second Ctrl+C its moment.
stop_at 5 2 "$work/fresh.mp4" --encoder-options "-preset veryslow -threads 1 -x264-params rc-lookahead=250"
code=$?
[ "$code" = 130 ] && [ ! -e "$work/fresh.mp4" ] && [ -z "$(find "$work" -maxdepth 1 -name 'fresh*' -o -maxdepth 1 -name '.*.qvrender-*')" ] &&
  check "a second Ctrl+C stops at once" yes || check "a second Ctrl+C stops at once" no "(exit $code)"
stop_at 5 1 "$work/stopped-frames"
code=$?
[ "$code" = 130 ] && [ ! -e "$work/stopped-frames" ] && [ "$(ls "$work/stopped-frames.partial" | wc -l)" -gt 0 ] &&
  check "Ctrl+C into a folder" yes || check "Ctrl+C into a folder" no "(exit $code)"

# The render warns, and with --strict refuses, exactly when qvtool show check
# reports a problem: a sound show, one cut short, one whose pictures are missing.
head -c 700 small.qvs >"$work/cut.qvs"
agree=yes
# FOLDER:SHOW, the folder the pictures' names are taken from.
for case in "$shows:small.qvs" "$shows:$work/cut.qvs" "$work:$shows/small.qvs" "$shows:$empty"; do
  show=${case#*:}
  cd "${case%%:*}"
  "$(dirname "$qvrender")/qvtool" show check --settings "$settings" "$show" >/dev/null 2>&1
  problems=$?
  qv --show "$show" -i "$work/small.mkv" -o "$work/checked.mkv" -y 2>"$work/err.txt"
  warned=$(grep -c "(qvtool show check)" "$work/err.txt")
  qv --show "$show" -i "$work/small.mkv" -o "$work/checked.mkv" -y --strict 2>/dev/null
  refused=$?
  want=$([ "$problems" = 1 ] && echo "1 1" || echo "0 0")
  [ "$warned $refused" = "$want" ] || { agree=no; echo "  $case: show check $problems, warned $warned, --strict $refused"; }
  seen+=" $problems"
done
cd "$shows"
[ "${seen:-}" = " 0 1 1 0" ] || { agree=no; echo "  show check answered$seen"; }
check "warnings as qvtool show check reports" "$agree"

# Messages: one line each, exit 2 for a bad command line.
"$qvrender" --show "$empty" -i x -o y --frames 9-2 2>"$work/err.txt"
[ $? = 2 ] && [ "$(wc -l <"$work/err.txt")" = 1 ] && check "a bad range" yes || check "a bad range" no
"$qvrender" --help >"$work/out.txt" && grep -q "^usage: qvrender" "$work/out.txt" && check "--help" yes || check "--help" no

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
