#!/usr/bin/env bash
# Writes the picture fixtures with independent tools (ImageMagick, ffmpeg)
# into OUT, each with ImageMagick's own decoding beside it as NAME.rgba
# (8-bit red, green, blue, alpha, top row first).
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"

im() { convert "$@"; }
reference() { for f in "$@"; do im "$f" -depth 8 "rgba:$f.rgba"; done; }
# Overwrites `count` bytes of FILE at OFFSET with the given hexadecimal bytes.
patch_bytes() {
  local file=$1 offset=$2 hex=$3
  printf "$(echo "$hex" | sed 's/../\\x&/g')" | dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
}

# Sources: busy colours at odd sizes, and the same with a varying alpha.
im -seed 3 -size 7x5 plasma:fractal -depth 8 PNG24:src7x5.png
im -seed 5 -size 3x4 plasma:fractal -depth 8 PNG24:src3x4.png
im -seed 7 -size 9x6 plasma:fractal -depth 8 PNG24:src9x6.png
im src7x5.png -alpha set -channel A -fx '(i+j*w)/(w*h-1)' +channel -depth 8 PNG32:srca7x5.png
im -seed 9 -size 50x40 plasma:fractal -depth 8 PNG24:src50x40.png

# BMP
im src9x6.png -colors 60 -type Palette -compress none BMP3:bmp8.bmp
ffmpeg -loglevel error -y -i src7x5.png -pix_fmt rgb555le bmp16.bmp
im src7x5.png -type TrueColor BMP3:bmp24_7x5.bmp
im src3x4.png -type TrueColor BMP3:bmp24_3x4.bmp
im srca7x5.png -define bmp3:alpha=true BMP3:bmp32.bmp
im src9x6.png -colors 60 -type Palette -compress RLE BMP3:bmp_rle.bmp
im src7x5.png -monochrome BMP3:bmp1.bmp
im src7x5.png -colors 8 -type Palette BMP3:bmp4.bmp
cp bmp24_7x5.bmp bmp_topdown.bmp
patch_bytes bmp_topdown.bmp 22 fbffffff
cp bmp24_7x5.bmp bmp_wide.bmp
patch_bytes bmp_wide.bmp 18 01200000
reference bmp8.bmp bmp16.bmp bmp24_7x5.bmp bmp24_3x4.bmp bmp32.bmp

# Targa
im src7x5.png -colorspace gray -compress none tga8grey.tga
im src9x6.png -colors 60 -type Palette -compress none tga8map.tga
ffmpeg -loglevel error -y -i src7x5.png -pix_fmt rgb555le -rle 0 tga16.tga
im src7x5.png -type TrueColor -compress none tga24.tga
im src3x4.png -type TrueColor -orient TopLeft -compress none tga24_topleft.tga
im srca7x5.png -compress none tga32.tga
im src7x5.png -type TrueColor -compress RLE tga_rle.tga
# ImageMagick keeps a Targa file's row order and only records the origin:
# its decoding is turned upright the way the origin says.
for f in tga8grey.tga tga8map.tga tga16.tga tga24.tga tga24_topleft.tga tga32.tga; do
  im "$f" -auto-orient -depth 8 "rgba:$f.rgba"
done

# TIFF
im src7x5.png -compress none -define tiff:endian=lsb tif_rgb_le.tif
im src7x5.png -compress none -define tiff:endian=msb -define tiff:rows-per-strip=2 tif_rgb_be_strips.tif
im srca7x5.png -compress none -define tiff:endian=lsb -define tiff:rows-per-strip=3 tif_rgba_le_strips.tif
im srca7x5.png -compress none -define tiff:endian=msb tif_rgba_be.tif
im src9x6.png -colorspace gray -depth 8 -compress none tif_grey.tif
im src7x5.png -compress LZW tif_lzw.tif
im src7x5.png -depth 16 -compress none -define tiff:endian=lsb tif_rgb16.tif
im src50x40.png -compress none -define tiff:endian=msb -define tiff:rows-per-strip=7 tif_far_directory.tif
reference tif_rgb_le.tif tif_rgb_be_strips.tif tif_rgba_le_strips.tif tif_rgba_be.tif tif_grey.tif \
  tif_far_directory.tif

# Photoshop
im src7x5.png -compress none psd_rgb_raw.psd
im src7x5.png -compress RLE psd_rgb_rle.psd
im srca7x5.png -compress none psd_rgba_raw.psd
im srca7x5.png -compress RLE psd_rgba_rle.psd
im src7x5.png -depth 16 -compress none psd_rgb16_raw.psd
im srca7x5.png -depth 16 -compress RLE psd_rgba16_rle.psd
im src9x6.png -colorspace gray -compress RLE psd_grey.psd
im srca7x5.png -colorspace gray -compress none psd_grey_alpha.psd
im src9x6.png -colors 60 -type Palette -compress none psd_indexed.psd
im src7x5.png -colorspace CMYK -compress none psd_cmyk.psd
reference psd_rgb_raw.psd psd_rgb_rle.psd psd_rgb16_raw.psd psd_grey.psd
# ImageMagick mattes the merged image of a file with alpha against white when
# it reads it; its layer, the same picture, is read as written.
for f in psd_rgba_raw.psd psd_rgba_rle.psd psd_rgba16_rle.psd psd_grey_alpha.psd; do
  im "$f[1]" -depth 8 "rgba:$f.rgba"
done
# ImageMagick cannot read back its own indexed Photoshop files: the reference is what it wrote.
im src9x6.png -colors 60 -type Palette -depth 8 rgba:psd_indexed.psd.rgba

# JPEG
im src7x5.png -quality 95 -sampling-factor 1x1 jpg_baseline.jpg
im src9x6.png -quality 95 -sampling-factor 1x1 -interlace JPEG jpg_progressive.jpg
im src9x6.png -colorspace gray -quality 95 jpg_grey.jpg
im src3x4.png -quality 95 -sampling-factor 1x1 jpg_width3.jpg
im src50x40.png -quality 90 jpg_420.jpg
im -size 8193x100 xc:gray jpg_wide.jpg
reference jpg_baseline.jpg jpg_progressive.jpg jpg_grey.jpg jpg_width3.jpg jpg_420.jpg

# Pictures for loading into a show.
im -seed 11 -size 200x100 plasma:fractal -type TrueColor BMP3:show_200x100.bmp
im -size 4x3 xc:white -fill black -draw 'point 1,1' -type TrueColor BMP3:show_black_white.bmp
im -size 5x4 'xc:rgba(10,20,30,0)' -define bmp3:alpha=true BMP3:show_transparent32.bmp

# The alternative picture folder: alt/ holds a.bmp; alta.bmp is what a folder
# named without its final separator finds.
mkdir -p alt
cp bmp24_7x5.bmp alt/a.bmp
cp bmp24_3x4.bmp alta.bmp

touch fixtures.stamp
