#!/usr/bin/env bash
# The filter with no rate given against the plug-in in the stand-in host:
# 25p, 29.97p and 59.94p clips (raw RGBA in Matroska: ffmpeg hands the filter the
# decoded frames as they are, with their times, rounded to milliseconds),
# rendered by ffmpeg's frei0r filter and by scripts/qvhost render, equal on
# every frame in their colour bytes. Skipped (77) without the Windows tree.
#   frei0r_qvhost_test.sh SOURCE BUILD
set -euo pipefail
source=$1 build=$2
plugin="$source/build/win32/bin/Quorvantile.avx"
if [ ! -e "$plugin" ]; then
  echo "frei0r_qvhost_test: skipped: $plugin is not built (scripts/build builds it)"
  exit 77
fi
work="$build/frei0r_qvhost_test"
rm -rf "$work"
mkdir -p "$work"
export FREI0R_PATH="$build/bin/frei0r-1"
frames=40

fail() { echo "frei0r_qvhost_test: $*" >&2; exit 1; }

cd "$source/tests/data/shows"
for rate in 25 30000/1001 60000/1001; do
  name=${rate//\//_}
  ffmpeg -nostdin -v error -f lavfi -i testsrc2=size=160x120:rate=$rate -frames:v $frames \
    -c:v rawvideo -pix_fmt rgba "$work/$name.mkv"
  "$source/scripts/qvhost" render "$plugin" --show small.qvs --input "$work/$name.mkv" \
    --output "$work/${name}_host.mkv" --quiet
  ffmpeg -nostdin -v error -i "$work/${name}_host.mkv" -f rawvideo -pix_fmt rgb24 "$work/${name}_host.rgb"
  ffmpeg -nostdin -v error -i "$work/$name.mkv" -vf "frei0r=quorvantile:small.qvs" \
    -f rawvideo -pix_fmt rgb24 "$work/${name}_filter.rgb"
  [ "$(stat -c %s "$work/${name}_host.rgb")" = $((frames * 160 * 120 * 3)) ] || fail "$rate: qvhost rendered $(stat -c %s "$work/${name}_host.rgb") bytes"
  if ! at=$(cmp "$work/${name}_filter.rgb" "$work/${name}_host.rgb"); then
    fail "at $rate the filter differs from qvhost render: $at (frame $(($(awk '{ print $5 }' <<<"$at" | tr -d ,) / (160 * 120 * 3))))"
  fi
done
echo "frei0r_qvhost_test: 25p, 29.97p and 59.94p render as scripts/qvhost render on all $frames frames"
