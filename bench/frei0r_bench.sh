#!/usr/bin/env bash
# The frei0r filter against the plug-in in the stand-in host, on the same
# jobs in the same run: 300 frames of 720 x 486 and 150 frames of 1920 x 1080
# at 29.97 with the 30-picture show (pictures of 200 x 150 that cross the
# stage and turn at 80 % opacity), from an H.264 clip to H.264 (CRF 16,
# 4:2:0, x264's ultrafast preset on both sides, so that the encoder leaves
# the cores to the render). For each job, frames per second of
#   ffmpeg -vf frei0r=quorvantile   (decode, filter, encode in one process)
#   scripts/qvhost render           (ffmpeg decodes, qvhost.exe under Wine, ffmpeg encodes)
#   ffmpeg -vf frei0r=quorvantile -f null   (no encode: the filter and the decode)
# and both to H.264 with the encoder on one thread (on two cores its threads
# cost more than they win), as medians of RUNS whole runs of each command,
# start-up included, the commands taking turns, after checking on five
# frames that both render the same colour bytes.
#   bench/frei0r_bench.sh [CORES] [RUNS]   (defaults 0-1, taskset's list of
#   cores to run on, and 5; QV_BENCH_JOBS=sd or hd runs one job alone)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cores=${1:-0-1}
runs=${2:-5}
build=$root/build/native
work=$build/frei0r_bench
plugin=$root/build/win32/bin/Quorvantile.avx
for f in "$build/bin/frei0r-1/quorvantile.so" "$build/bin/frei0r_make_show" "$plugin"; do
  [ -e "$f" ] || { echo "frei0r_bench: $f is missing: run scripts/build" >&2; exit 1; }
done
rm -rf "$work"
mkdir -p "$work"
cd "$work"
export FREI0R_PATH="$build/bin/frei0r-1"
run() { taskset -c "$cores" "$@"; }
seconds() { date +%s.%N; }
fps() { awk -v n="$1" -v a="$2" -v b="$3" 'BEGIN { printf "%.1f", n / (b - a) }'; }
median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n | sed -n "$(((runs + 1) / 2))p"; }
range() { local s; s=$(tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n); echo "$(head -n1 <<<"$s") to $(tail -n1 <<<"$s")"; }
encode=(-c:v libx264 -preset ultrafast -crf 16 -pix_fmt yuv420p)

ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=200x150 -frames:v 1 -pix_fmt bgr24 picture.bmp
"$build/bin/frei0r_make_show" thirty.qvs 30 300 picture.bmp

job() {  # NAME SIZE FRAMES
  local name=$1 size=$2 frames=$3 i kind start
  mkdir -p "$name/clip"
  ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=$size:rate=30000/1001 -frames:v "$frames" \
    -pix_fmt yuv420p "$name/clip.mp4"
  ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=$size:rate=30000/1001 -frames:v 5 \
    -pix_fmt bgr24 "$name/clip/in%03d.bmp"
  # The same colour bytes from both, over lossless frames.
  "$root/scripts/qvhost" render "$plugin" --show thirty.qvs --input "$name/clip" --output "$name/host" \
    --rate 29.97 --quiet
  ffmpeg -nostdin -v error -i "$name/host/frame_%06d.bmp" -f rawvideo -pix_fmt rgb24 "$name/host.rgb"
  ffmpeg -nostdin -v error -i "$name/clip/in%03d.bmp" -vf "format=rgba,frei0r=quorvantile:thirty.qvs" \
    -f rawvideo -pix_fmt rgb24 "$name/filter.rgb"
  cmp "$name/host.rgb" "$name/filter.rgb" || { echo "frei0r_bench: the filter and the plug-in differ" >&2; exit 1; }

  declare -A rates=()
  local kinds=(filter host null filter1 host1)
  for ((i = 0; i < runs; i++)); do
    for kind in "${kinds[@]}"; do
      start=$(seconds)
      case $kind in
      filter) run ffmpeg -nostdin -v error -y -i "$name/clip.mp4" -vf "frei0r=quorvantile:thirty.qvs" \
        "${encode[@]}" "$name/filter.mp4" ;;
      host) run "$root/scripts/qvhost" render "$plugin" --show thirty.qvs --input "$name/clip.mp4" \
        --output "$name/host.mp4" -y --quiet --encoder-options "-preset ultrafast" 2>/dev/null ;;
      filter1) run ffmpeg -nostdin -v error -y -i "$name/clip.mp4" -vf "frei0r=quorvantile:thirty.qvs" \
        "${encode[@]}" -threads 1 "$name/filter1.mp4" ;;
      null) run ffmpeg -nostdin -v error -i "$name/clip.mp4" -vf "frei0r=quorvantile:thirty.qvs" -f null - ;;
      host1) run "$root/scripts/qvhost" render "$plugin" --show thirty.qvs --input "$name/clip.mp4" \
        --output "$name/host1.mp4" -y --quiet --encoder-options "-preset ultrafast -threads 1" 2>/dev/null ;;
      esac
      rates[$kind]+="$(fps "$frames" "$start" "$(seconds)") "
    done
  done
  for f in filter.mp4 host.mp4; do
    n=$(ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "$name/$f")
    [ "$n" = "$frames" ] || { echo "frei0r_bench: $name/$f has $n frames" >&2; exit 1; }
  done
  echo "$frames frames of $size, 30 pictures, on cores $cores, medians of $runs runs (fps):"
  echo "  ffmpeg -vf frei0r=quorvantile to H.264: $(median "${rates[filter]}") ($(range "${rates[filter]}"))"
  echo "  scripts/qvhost render to H.264:         $(median "${rates[host]}") ($(range "${rates[host]}"))"
  echo "  ffmpeg -vf frei0r=quorvantile -f null:  $(median "${rates[null]}") ($(range "${rates[null]}"))"
  echo "  the same, the encoder on one thread:"
  echo "  ffmpeg -vf frei0r=quorvantile to H.264: $(median "${rates[filter1]}") ($(range "${rates[filter1]}"))"
  echo "  scripts/qvhost render to H.264:         $(median "${rates[host1]}") ($(range "${rates[host1]}"))"
}
[ "${QV_BENCH_JOBS:-sd hd}" = hd ] || job sd 720x486 300
[ "${QV_BENCH_JOBS:-sd hd}" = sd ] || job hd 1920x1080 150
