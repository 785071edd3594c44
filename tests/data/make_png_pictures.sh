#!/usr/bin/env bash
# Writes PNG fixtures of every colour type and depth, interlaced and not, with
# and without tRNS, with ImageMagick and ffmpeg into OUT, each with
# ImageMagick's decoding beside it as NAME.rgba16 (16-bit big-endian red,
# green, blue, alpha, top row first).
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"

# Sources: busy colours at an odd size, the same with a varying alpha.
convert -seed 21 -size 13x11 plasma:fractal -depth 16 PNG48:png_src.png
convert png_src.png -alpha set -channel A -fx '(i+j*w)/(w*h-1)' +channel -depth 16 PNG64:png_srca.png
# One colour of an 8-bit source made transparent, for the tRNS of grey and
# truecolour files.
key() { convert "$1" -format '%[pixel:p{3,4}]' info:; }

# im NAME COLOUR-TYPE BIT-DEPTH SOURCE [more options]: ImageMagick, as asked.
im() {
  local name=$1 type=$2 depth=$3 src=$4
  shift 4
  convert "$src" "$@" -depth "$depth" -define png:color-type="$type" -define png:bit-depth="$depth" \
    -define png:exclude-chunks=date,time "$name"
}
grey() { convert png_src.png -colorspace gray "$@"; }

grey -depth 16 PNG:png_grey_src.png
grey -depth 8 PNG:png_grey_src8.png
convert png_src.png -depth 8 PNG24:png_src8.png
convert png_srca.png -colorspace gray -depth 16 PNG:png_greya_src.png

for d in 1 2 4 8 16; do
  im "png_grey$d.png" 0 "$d" png_grey_src.png
done
im png_grey2_adam7.png 0 2 png_grey_src.png -interlace PNG
im png_grey8_adam7.png 0 8 png_grey_src.png -interlace PNG
im png_grey8_trns.png 0 8 png_grey_src8.png -transparent "$(key png_grey_src8.png)"
im png_grey16_trns_adam7.png 0 16 png_grey_src.png -transparent "$(key png_grey_src.png)" -interlace PNG
im png_rgb8.png 2 8 png_src.png
im png_rgb16.png 2 16 png_src.png
im png_rgb8_adam7.png 2 8 png_src.png -interlace PNG
im png_rgb8_trns.png 2 8 png_src8.png -transparent "$(key png_src8.png)"
for d in 1 2 4 8; do
  im "png_palette$d.png" 3 "$d" png_src.png -colors $((d == 8 ? 200 : (1 << d) * 3 / 4))
done
im png_palette4_adam7.png 3 4 png_src.png -colors 12 -interlace PNG
# ImageMagick writes palette transparency (one level) only as PNG8.
convert png_srca.png -depth 8 -colors 60 PNG8:png_palette8_trns.png
convert png_srca.png -depth 8 -colors 3 -define png:bit-depth=2 PNG8:png_palette2_trns.png
convert png_srca.png -depth 8 -colors 12 -define png:bit-depth=4 -interlace PNG PNG8:png_palette4_trns_adam7.png
im png_greya8.png 4 8 png_greya_src.png
im png_greya16.png 4 16 png_greya_src.png
im png_greya8_adam7.png 4 8 png_greya_src.png -interlace PNG
im png_rgba8.png 6 8 png_srca.png
im png_rgba16.png 6 16 png_srca.png
im png_rgba16_adam7.png 6 16 png_srca.png -interlace PNG

# ffmpeg's writer: its own choice of filters and chunks (a tRNS chunk with
# every palette, opaque or not).
ff() { ffmpeg -loglevel error -y -i "$1" -pix_fmt "$2" "$3"; }
ff png_src.png rgb24 png_ff_rgb8.png
ff png_src.png rgb48be png_ff_rgb16.png
ff png_grey_src.png gray png_ff_grey8.png
ff png_grey_src.png monob png_ff_grey1.png
ff png_grey_src.png gray16be png_ff_grey16.png
ff png_greya_src.png ya8 png_ff_greya8.png
ff png_greya_src.png ya16be png_ff_greya16.png
ff png_srca.png rgba png_ff_rgba8.png
ff png_srca.png rgba64be png_ff_rgba16.png
ffmpeg -loglevel error -y -i png_src.png -vf "split[a][b];[a]palettegen=max_colors=40[p];[b][p]paletteuse" \
  png_ff_palette8_opaque.png
ffmpeg -loglevel error -y -i png_srca.png \
  -vf "split[a][b];[a]palettegen=max_colors=40:reserve_transparent=1[p];[b][p]paletteuse=alpha_threshold=128" \
  png_ff_palette8_trns.png

for f in png_grey[0-9]*.png png_rgb*.png png_palette*.png png_greya[0-9]*.png png_ff_*.png; do
  convert "$f" -depth 16 -endian MSB "rgba:$f.rgba16"
done

# A title with a soft alpha edge, and ffmpeg's 32-bit Targa files (raw and
# run-length) of the same pixels.
convert -size 96x64 xc:'#e0b020' -fill '#203080' -draw 'rectangle 24,22 71,41' \
  \( -size 96x64 xc:black -fill white -draw 'roundrectangle 12,10 83,53 10,10' -blur 0x4 \) \
  -alpha off -compose CopyOpacity -composite -depth 8 PNG32:png_soft_edge.png
ffmpeg -loglevel error -y -i png_soft_edge.png -pix_fmt bgra -rle 0 png_soft_edge.tga
ffmpeg -loglevel error -y -i png_soft_edge.png -pix_fmt bgra png_soft_edge_rle.tga

# 8-bit decodings too, for files whose samples are 8-bit.
for f in png_rgba8.png png_palette8_trns.png; do
  convert "$f" -depth 8 "rgba:$f.rgba"
done

touch png.stamp
