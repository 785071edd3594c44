#!/usr/bin/env bash
# qvrender end to end, frames per second of whole runs (start-up included),
# on two jobs: 300 frames of 720 x 486 at 29.97 and 300 frames of 1920 x 1080,
# each with the 30-picture show (pictures of 200 x 150 that cross the stage
# and turn at 80 % opacity), from an H.264 clip to H.264 (x264 ultrafast,
# CRF 16, 4:2:0) with its sound copied. In the same run, taking turns:
#   qvrender                 (the portable core in-process)
#   qvrender --plugin        (the plug-in in qvhost.exe under Wine)
#   qvrender, empty show     (no pictures: decoding, the conversions to and
#                             from the renderer's pixels, encoding)
#   ffmpeg overlay           (the nearest overlay graph: 30 copies of the
#                             picture turned, faded and moved over the clip)
#   ffmpeg transcode         (the same transcode without the effect: the
#                             same encoder and settings, the sound copied)
#   ffmpeg burnt-in          (the same transcode of a clip that has the
#                             pictures in it already: what an effect that
#                             cost nothing would reach, the encoder having
#                             the pictures' detail to code; its input is
#                             also heavier to decode)
# after checking that the core and the plug-in give the same bytes. Each
# rate is also given as a share of the transcode's, with the processor time
# a frame takes (all threads, start-up included): on few cores the rates
# are bound by it, cores x 1000 / ms frames a second at most.
#   bench/qvrender_bench.sh [CORES] [RUNS] [JOBS]   (taskset's list of cores,
#   default all; runs of each, default 3; the jobs, default
#   "720x486 1920x1080"; the medians and ranges are printed)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cores=${1:-0-$(($(nproc) - 1))}
runs=${2:-3}
jobs=${3:-720x486 1920x1080}
build=$root/build/native
work=$build/qvrender_bench
qvrender=$build/bin/qvrender
plugin=$root/build/win32/bin/Quorvantile.avx
for f in "$qvrender" "$build/bin/frei0r_make_show" "$plugin"; do
  [ -e "$f" ] || { echo "qvrender_bench: $f is missing: run scripts/build" >&2; exit 1; }
done
rm -rf "$work"
mkdir -p "$work"
cd "$work"
# The processor time of each run (user and system, all threads) when GNU time is there.
cpu_timer=()
[ -x /usr/bin/time ] && cpu_timer=(/usr/bin/time -f "%U %S" -o "$work/cpu.txt")
run() { rm -f "$work/cpu.txt"; "${cpu_timer[@]}" taskset -c "$cores" "$@"; }
seconds() { date +%s.%N; }
fps() { awk -v n="$1" -v a="$2" -v b="$3" 'BEGIN { printf "%.1f", n / (b - a) }'; }
x264=(-c:v libx264 -preset ultrafast -crf 16 -pix_fmt yuv420p)

ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=200x150 -frames:v 1 -pix_fmt bgr24 picture.bmp
"$build/bin/frei0r_make_show" thirty.qvs 30 300 picture.bmp
# A stored show without pictures.
{ printf '\x34\x12\x01\x00\x52\x01\x00\x00'; head -c 330 /dev/zero; } >empty.qvs
# ffmpeg's nearest: the picture faded to 80 %, turning, 30 copies crossing the frame.
overlay_graph() {  # WIDTH HEIGHT
  local g="[1]format=rgba,colorchannelmixer=aa=0.8,rotate=a=t*0.7:ow=250:oh=250:c=none,split=30"
  local i
  for ((i = 0; i < 30; i++)); do g+="[p$i]"; done
  g+=";[0]null[v0]"
  for ((i = 0; i < 30; i++)); do
    g+=";[v$i][p$i]overlay=x='mod(t*$((40 + i * 7))+$((i * 61)),$1)-125':y='mod(t*$((25 + i * 3))+$((i * 43)),$2)-125'"
    g+=":shortest=1[v$((i + 1))]"
  done
  echo "$g"
}

for job in $jobs; do
  w=${job%x*} h=${job#*x}
  ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=$job:rate=30000/1001 -f lavfi -i sine=frequency=440 \
    -frames:v 300 -t 10.01 -pix_fmt yuv420p -c:v libx264 -preset fast -c:a aac "clip-$job.mp4"
  # The same bytes from the core and the plug-in, over five lossless frames.
  "$qvrender" --show thirty.qvs -i "clip-$job.mp4" --frames 0-4 -o "core-$job" --quiet
  "$qvrender" --plugin "$plugin" --show thirty.qvs -i "clip-$job.mp4" --frames 0-4 -o "plugin-$job" --quiet
  for f in "core-$job"/*.bmp; do
    cmp -s "$f" "plugin-$job/${f##*/}" || { echo "qvrender_bench: $f: the core and the plug-in differ" >&2; exit 1; }
  done
  "$qvrender" --show thirty.qvs -i "clip-$job.mp4" -o "burnt-$job.mp4" -y --quiet --codec libx264 \
    --encoder-options "-preset ultrafast -crf 16 -pix_fmt yuv420p"
  graph=$(overlay_graph "$w" "$h")
  declare -A rates=() cpu=()
  kinds=(core plugin empty overlay transcode burnt-in)
  for ((i = 0; i < runs; i++)); do
    for kind in "${kinds[@]}"; do
      start=$(seconds)
      case $kind in
        core) run "$qvrender" --show thirty.qvs -i "clip-$job.mp4" -o out.mp4 -y --quiet --codec libx264 \
                --encoder-options "-preset ultrafast -crf 16 -pix_fmt yuv420p" ;;
        plugin) run "$qvrender" --plugin "$plugin" --show thirty.qvs -i "clip-$job.mp4" -o out.mp4 -y --quiet \
                  --codec libx264 --encoder-options "-preset ultrafast -crf 16 -pix_fmt yuv420p" ;;
        empty) run "$qvrender" --show empty.qvs -i "clip-$job.mp4" -o out.mp4 -y --quiet --codec libx264 \
                 --encoder-options "-preset ultrafast -crf 16 -pix_fmt yuv420p" ;;
        overlay) run ffmpeg -nostdin -v error -y -i "clip-$job.mp4" -loop 1 -i picture.bmp -filter_complex "$graph" \
                   -map '[v30]' -map 0:a -c:a copy "${x264[@]}" out.mp4 ;;
        transcode) run ffmpeg -nostdin -v error -y -i "clip-$job.mp4" -map 0:v -map 0:a -c:a copy "${x264[@]}" out.mp4 ;;
        burnt-in) run ffmpeg -nostdin -v error -y -i "burnt-$job.mp4" -map 0:v -map 0:a -c:a copy "${x264[@]}" out.mp4 ;;
      esac
      end=$(seconds)
      n=$(ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 out.mp4)
      [ "$n" = 300 ] || { echo "qvrender_bench: $kind made $n frames" >&2; exit 1; }
      rates[$kind]+="$(fps 300 "$start" "$end") "
      cpu[$kind]+="$([ -s "$work/cpu.txt" ] && awk '{ printf "%.1f", ($1 + $2) * 1000 / 300 }' "$work/cpu.txt" || echo 0) "
    done
  done
  echo "300 frames of $job, 30 pictures, to H.264 ultrafast with the sound copied," \
    "on cores $cores ($(taskset -c "$cores" nproc) cores):"
  median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n | sed -n "$(((runs + 1) / 2))p"; }
  plain=$(median "${rates[transcode]}")
  for kind in "${kinds[@]}"; do
    sorted=$(tr ' ' '\n' <<<"${rates[$kind]}" | sed '/^$/d' | sort -n)
    printf "  %-9s median %6s fps (%s to %s over %s runs), %3s %% of the transcode's; %5s ms of processor a frame\n" \
      "$kind" "$(median "${rates[$kind]}")" "$(head -n1 <<<"$sorted")" "$(tail -n1 <<<"$sorted")" "$runs" \
      "$(awk -v a="$(median "${rates[$kind]}")" -v b="$plain" 'BEGIN { printf "%.0f", 100 * a / b }')" \
      "$(median "${cpu[$kind]}")"
  done
  unset rates cpu
done
