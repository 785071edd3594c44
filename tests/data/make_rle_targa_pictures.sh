#!/usr/bin/env bash
# Writes run-length Targa fixtures with ImageMagick and ffmpeg into OUT, each
# with ffmpeg's decoding beside it as NAME.rgba (8-bit red, green, blue,
# alpha, top row first). ffmpeg is the reference because it places rows by
# the file's origin bit; ImageMagick 6.9 writes and reads its own run-length
# rows top first whatever origin it records.
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"

# Flat areas, so that both writers choose runs, and a busy band of literals.
convert -size 41x30 xc:navy -fill orange -draw 'rectangle 5,5 20,15' \
  -fill '#20c040' -draw 'circle 30,20 36,24' \
  \( -seed 4 -size 41x6 plasma:fractal \) -geometry +0+24 -composite -depth 8 PNG24:rle_src.png
convert rle_src.png -alpha set -channel A -fx 'i<10?1:(i>30?0:(30-i)/20)' +channel \
  -depth 8 PNG32:rle_srca.png

convert rle_src.png -type TrueColor -compress RLE tga_rle24_im.tga
convert rle_src.png -type TrueColor -orient TopLeft -compress RLE tga_rle24_im_topleft.tga
convert rle_srca.png -compress RLE tga_rle32_im.tga
convert rle_srca.png -orient TopLeft -compress RLE tga_rle32_im_topleft.tga
convert rle_src.png -colorspace gray -compress RLE tga_rle8_grey.tga
convert rle_src.png -colors 20 -type Palette -compress RLE tga_rle8_map.tga
ffmpeg -loglevel error -y -i rle_src.png -pix_fmt bgr24 tga_rle24_ff.tga
ffmpeg -loglevel error -y -i rle_srca.png -pix_fmt bgra tga_rle32_ff.tga
ffmpeg -loglevel error -y -i rle_src.png -pix_fmt rgb555le tga_rle16_ff.tga
for f in tga_rle*.tga; do
  ffmpeg -loglevel error -y -i "$f" -f rawvideo -pix_fmt rgba "$f.rgba"
done

touch rle_targa.stamp
