#!/usr/bin/env bash
# Makes the numbered clip decoder_stream_test reads and runs it under Wine;
# afterwards no decoder it started is left running.
#
# usage: decoder_stream_test.sh SOURCE TEST_PROGRAM
set -uo pipefail
source_dir=$1
program=$2
build=$(cd "$(dirname "$program")/.." && pwd -P)
work="$build/artefacts/decoder_stream"
rm -rf "$work"
mkdir -p "$work/a clip"
clip="$work/a clip/numbered.mp4"
# Frame n shows n % 16 on the left and n / 16 on the right, as grey levels.
ffmpeg -nostdin -v error -y -f lavfi \
  -i "nullsrc=s=64x48:r=25,format=gray,geq=lum='16+13*if(lt(X,32),mod(N,16),floor(N/16))'" \
  -frames:v 120 -c:v libx264 -crf 8 -g 25 -bf 3 -pix_fmt yuv420p "$clip" || exit 1
hd="$work/a clip/wide.mp4"
ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v 100 \
  -c:v libx264 -preset ultrafast -g 25 -pix_fmt yuv420p "$hd" || exit 1
winpath() { WINEPREFIX="$build/wineprefix" winepath -w "$1" 2>/dev/null; }
QV_TEST_DECODER=$(winpath "$(command -v ffmpeg)") QV_TEST_CLIP=$(winpath "$clip") QV_TEST_HD_CLIP=$(winpath "$hd") \
  "$source_dir/cmake/wine-run" "$program"
status=$?
# A decoder whose frames nobody takes stops at its next one.
for _ in $(seq 1 100); do
  pgrep -f -- "$work" >/dev/null || break
  sleep 0.1
done
if pgrep -af -- "$work"; then
  echo "FAILED: decoders are left running"
  status=1
fi
# Nor any report of these decoders (each names its clip).
if grep -ls -- "$work" "$build"/wineprefix/drive_c/users/*/Temp/qvhost-decoder-*; then
  echo "FAILED: decoder reports are left"
  status=1
fi
exit $status
