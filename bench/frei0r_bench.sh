#!/usr/bin/env bash
# The frei0r filter against the plug-in in the stand-in host, on the same
# job: 300 frames of 720 x 486 at 29.97 with the 30-picture show (pictures
# of 200 x 150 that cross the stage and turn at 80 % opacity), from an H.264
# clip to an H.264 file. Prints frames per second for
#   ffmpeg -vf frei0r=quorvantile   (decode, filter, encode in one process)
#   scripts/qvhost render           (ffmpeg decodes, qvhost.exe under Wine, ffmpeg encodes)
#   ffmpeg -vf frei0r=quorvantile -f null   (no encode: the filter and the decode)
# after checking on five frames that both render the same colour bytes, and
# then scripts/qvhost render with x264's ultrafast preset (the encoder then
# leaves the cores to the render), RUNS times each with ffmpeg's threads and
# with the encoder on one thread, with the medians and ranges.
#   bench/frei0r_bench.sh [CORES] [RUNS]   (defaults 0-1, taskset's list of
#   cores to run on, and 5)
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
mkdir -p "$work/clip"
cd "$work"
export FREI0R_PATH="$build/bin/frei0r-1"
run() { taskset -c "$cores" "$@"; }
seconds() { date +%s.%N; }
fps() { awk -v n="$1" -v a="$2" -v b="$3" 'BEGIN { printf "%.1f", n / (b - a) }'; }

ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=200x150 -frames:v 1 -pix_fmt bgr24 picture.bmp
"$build/bin/frei0r_make_show" thirty.qvs 30 300 picture.bmp
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=720x486:rate=30000/1001 -frames:v 300 \
  -pix_fmt yuv420p clip.mp4
ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=720x486:rate=30000/1001 -frames:v 5 \
  -pix_fmt bgr24 clip/in%03d.bmp

# The same colour bytes from both, over lossless frames.
"$root/scripts/qvhost" render "$plugin" --show thirty.qvs --input clip --output host --rate 29.97 --quiet
ffmpeg -nostdin -v error -i host/frame_%06d.bmp -f rawvideo -pix_fmt rgb24 host.rgb
ffmpeg -nostdin -v error -i clip/in%03d.bmp -vf "format=rgba,frei0r=quorvantile:thirty.qvs|29.97" \
  -f rawvideo -pix_fmt rgb24 filter.rgb
cmp host.rgb filter.rgb || { echo "frei0r_bench: the filter and the plug-in differ" >&2; exit 1; }

start=$(seconds)
run ffmpeg -nostdin -v error -i clip.mp4 -vf "frei0r=quorvantile:thirty.qvs|29.97" -pix_fmt yuv420p filter.mp4
filter_end=$(seconds)
run "$root/scripts/qvhost" render "$plugin" --show thirty.qvs --input clip.mp4 --output host.mp4 --quiet
host_end=$(seconds)
run ffmpeg -nostdin -v error -i clip.mp4 -vf "frei0r=quorvantile:thirty.qvs|29.97" -f null -
null_end=$(seconds)
for f in filter.mp4 host.mp4; do
  n=$(ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 "$f")
  [ "$n" = 300 ] || { echo "frei0r_bench: $f has $n frames" >&2; exit 1; }
done
echo "300 frames of 720x486, 30 pictures, on cores $cores:"
echo "  ffmpeg -vf frei0r=quorvantile to H.264: $(fps 300 "$start" "$filter_end") fps"
echo "  scripts/qvhost render to H.264:         $(fps 300 "$filter_end" "$host_end") fps"
echo "  ffmpeg -vf frei0r=quorvantile -f null:  $(fps 300 "$host_end" "$null_end") fps"

# The render alone, encoded as fast as x264 goes, with ffmpeg's own choice
# of encoder threads and with one (on a machine as small as two cores, the
# encoder's threads cost more than they win): whole runs of the command,
# start-up included, the two kinds of run taking turns.
declare -A rates=()
kinds=("-preset ultrafast" "-preset ultrafast -threads 1")
for ((i = 0; i < runs; i++)); do
  for kind in "${kinds[@]}"; do
    start=$(seconds)
    run "$root/scripts/qvhost" render "$plugin" --show thirty.qvs --input clip.mp4 --output fast.mp4 -y \
      --quiet --encoder-options "$kind" 2>/dev/null
    rates[$kind]+="$(fps 300 "$start" "$(seconds)") "
  done
done
for kind in "${kinds[@]}"; do
  sorted=$(tr ' ' '\n' <<<"${rates[$kind]}" | sed '/^$/d' | sort -n)
  echo "  scripts/qvhost render, $kind: median $(sed -n "$(((runs + 1) / 2))p" <<<"$sorted") fps" \
    "($(head -n1 <<<"$sorted") to $(tail -n1 <<<"$sorted") over $runs runs)"
done
