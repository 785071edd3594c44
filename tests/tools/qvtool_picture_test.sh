#!/usr/bin/env bash
# qvtool picture against ImageMagick: what it prints for files it reads and
# files it refuses, and that the BMP and Targa files it writes (the
# plug-in's WriteStream) decode in ImageMagick to the pixels of the original.
# usage: qvtool_picture_test.sh FIXTURES SCRATCH QVTOOL [RUNNER]
set -uo pipefail
fixtures=$1
scratch=$2
qvtool=$3
runner=${4:-}
mkdir -p "$scratch"
failures=0
passes=0

run() { $runner "$qvtool" picture "$@" | tr -d '\r'; return "${PIPESTATUS[0]}"; }

check() {
  local what=$1 ok=$2
  if [ "$ok" = yes ]; then passes=$((passes + 1)); else failures=$((failures + 1)); echo "FAILED: $what"; fi
}

expect_output() {
  local file=$1 status=$2 want=$3 got code
  got=$(run "$fixtures/$file")
  code=$?
  [ "$got" = "$want" ] && [ "$code" = "$status" ] && check "$file prints" yes ||
    { check "$file prints" no; echo "  exit $code, printed: $got"; }
}

expect_output bmp24_7x5.bmp 0 $'result: 0\nwidth: 7\nheight: 5\ndepth: 24'
expect_output tif_grey.tif 0 $'result: 0\nwidth: 9\nheight: 6\ndepth: 8'
expect_output bmp_rle.bmp 1 $'result: 1\nmessage: Can\'t read compressed images'
expect_output bmp_wide.bmp 1 $'result: 2\nmessage: Images must be smaller than 8192 pixels'
expect_output src7x5.png 0 $'result: 0\nwidth: 7\nheight: 5\ndepth: 24'
expect_output png_rgba8.png 0 $'result: 0\nwidth: 13\nheight: 11\ndepth: 32'
expect_output no-such-file.bmp 1 $'result: 3\nmessage: Can\'t open graphics file'
expect_output bmp4.bmp 1 $'result: 5\nmessage: Images must have 256 colors or more'
expect_output bmp_topdown.bmp 1 $'result: 6\nmessage: Not enough memory to load image'

# Written back: ImageMagick's decoding of the copy equals its decoding of the original.
written_back() {
  local file=$1 out=$2 target="$scratch/$2"
  rm -f "$target"
  if ! run "$fixtures/$file" --out "$target" >/dev/null; then check "$file -> $out written" no; return; fi
  if convert "$target" -auto-orient -depth 8 "rgba:$target.rgba" 2>/dev/null &&
     # A reference of several frames (Photoshop layers) starts with the picture.
     cmp -s -n "$(stat -c %s "$target.rgba")" "$target.rgba" "$fixtures/$file.rgba"; then
    check "$file -> $out" yes
  else
    check "$file -> $out same pixels" no
  fi
}
for f in bmp8.bmp bmp16.bmp bmp24_7x5.bmp bmp24_3x4.bmp bmp32.bmp tga24_topleft.tga tif_rgba_be.tif \
         psd_rgb_rle.psd; do
  written_back "$f" "${f%.*}.bmp"
done
for f in bmp24_7x5.bmp bmp32.bmp tga24_topleft.tga tga32.tga tif_rgba_be.tif psd_rgba_rle.psd png_rgba8.png \
         png_palette8_trns.png; do
  written_back "$f" "${f%.*}.tga"
done

# The slot image at the show's defaults: 32 bits, a transparent ring,
# feathered inside it, colours squeezed into 15...234.
slot="$scratch/slot.bmp"
run "$fixtures/show_200x100.bmp" --out "$slot" --slot >/dev/null
slot_info=$(run "$slot")
[ "$slot_info" = $'result: 0\nwidth: 200\nheight: 100\ndepth: 32' ] && check "slot image written" yes ||
  check "slot image written" no
alphas=$(convert "$slot" -format '%[fx:int(255*p{0,0}.a+0.5)] %[fx:int(255*p{100,0}.a+0.5)] %[fx:int(255*p{1,50}.a+0.5)]' info: 2>/dev/null)
set -- $alphas
[ "${1:-x}" = 0 ] && [ "${2:-x}" = 0 ] && [ "${3:-255}" -lt 255 ] 2>/dev/null && check "slot alpha ring and feathering" yes ||
  { check "slot alpha ring and feathering" no; echo "  alphas: $alphas"; }
range=$(convert "$slot" -alpha off -format '%[fx:int(255*minima+0.5)] %[fx:int(255*maxima+0.5)]' info: 2>/dev/null)
set -- $range
[ "${1:-0}" -ge 15 ] && [ "${2:-255}" -le 234 ] 2>/dev/null && check "slot video-safe colours" yes ||
  { check "slot video-safe colours" no; echo "  range: $range"; }

echo "$passes passed, $failures failed"
[ "$failures" = 0 ]
