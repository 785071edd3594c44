#!/usr/bin/env bash
# Writes the seed corpora of the format fuzzers: small valid files of each
# kind, made with ImageMagick (pictures) or Python (PackBits streams, shows
# for the round trip, render inputs built from the other seeds). Run by hand;
# the files are committed.
#   fuzz/make_seeds.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
corpus="$here/corpus"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
im() { convert "$@"; }
fresh() { rm -rf "${corpus:?}/$1"; mkdir -p "$corpus/$1"; }

im -seed 3 -size 7x5 plasma:fractal -depth 8 PNG24:"$work/c7x5.png"
im -seed 5 -size 16x12 plasma:fractal -depth 8 PNG24:"$work/c16x12.png"
im "$work/c7x5.png" -alpha set -channel A -fx '(i+j*w)/(w*h-1)' +channel -depth 8 PNG32:"$work/a7x5.png"
im "$work/c16x12.png" -colorspace Gray -depth 8 PNG8:"$work/g16x12.png"

fresh bmp
im "$work/c16x12.png" -colors 40 -type Palette -compress none BMP3:"$corpus/bmp/palette8.bmp"
im "$work/c7x5.png" -type TrueColor BMP3:"$corpus/bmp/rgb24.bmp"
im "$work/a7x5.png" -define bmp3:alpha=true BMP3:"$corpus/bmp/rgba32.bmp"
im "$work/a7x5.png" BMP:"$corpus/bmp/v5_header.bmp"

fresh targa
im "$work/c7x5.png" -type TrueColor -compress none TGA:"$corpus/targa/rgb24.tga"
im "$work/a7x5.png" -compress none TGA:"$corpus/targa/rgba32.tga"
im "$work/g16x12.png" -type Grayscale -compress none TGA:"$corpus/targa/grey8.tga"
im "$work/c16x12.png" -colors 16 -type Palette -compress none TGA:"$corpus/targa/mapped8.tga"
im "$work/c16x12.png" -type TrueColor -compress RLE TGA:"$corpus/targa/rle_rgb24.tga"
im "$work/a7x5.png" -orient TopLeft -compress RLE TGA:"$corpus/targa/rle_rgba32_top_left.tga"
im "$work/g16x12.png" -type Grayscale -compress RLE TGA:"$corpus/targa/rle_grey8.tga"
im "$work/c16x12.png" -colors 16 -type Palette -compress RLE TGA:"$corpus/targa/rle_mapped8.tga"
# ffmpeg writes runs only where they are shorter: a flat picture.
ffmpeg -loglevel error -y -f lavfi -i color=c=orange:s=16x12 -frames:v 1 -pix_fmt bgra "$corpus/targa/rle_rgba32_ffmpeg.tga"

fresh png
png() { local name=$1 src=$2; shift 2; im "$work/$src" "$@" -define png:exclude-chunks=date,time "$corpus/png/$name"; }
png grey1.png g16x12.png -threshold 50% -depth 1 -define png:color-type=0 -define png:bit-depth=1
png grey8_adam7.png g16x12.png -depth 8 -define png:color-type=0 -interlace PNG
png grey16.png g16x12.png -depth 16 -define png:color-type=0 -define png:bit-depth=16
png grey8_trns.png g16x12.png -transparent "$(im "$work/g16x12.png" -format '%[pixel:p{2,2}]' info:)" \
  -depth 8 -define png:color-type=0
png rgb8.png c7x5.png -depth 8 -define png:color-type=2
png rgb16_adam7.png c7x5.png -depth 16 -define png:color-type=2 -define png:bit-depth=16 -interlace PNG
png rgb8_trns.png c7x5.png -transparent "$(im "$work/c7x5.png" -format '%[pixel:p{2,2}]' info:)" \
  -depth 8 -define png:color-type=2
png palette4.png c16x12.png -colors 12 -define png:color-type=3 -define png:bit-depth=4
im "$work/a7x5.png" -colors 20 -interlace PNG PNG8:"$corpus/png/palette8_trns_adam7.png"
png greya8.png a7x5.png -colorspace gray -depth 8 -define png:color-type=4
png greya16_adam7.png a7x5.png -colorspace gray -depth 16 -define png:color-type=4 -define png:bit-depth=16 -interlace PNG
png rgba8.png a7x5.png -depth 8 -define png:color-type=6
png rgba16.png a7x5.png -depth 16 -define png:color-type=6 -define png:bit-depth=16

fresh tiff
im "$work/c7x5.png" -compress none -define tiff:rows-per-strip=5 TIFF:"$corpus/tiff/rgb_one_strip_le.tif"
im "$work/c16x12.png" -compress none -endian MSB -define tiff:rows-per-strip=5 TIFF:"$corpus/tiff/rgb_strips_be.tif"
im "$work/c16x12.png" -compress none -define tiff:rows-per-strip=1 TIFF:"$corpus/tiff/rgb_row_strips_le.tif"
im "$work/a7x5.png" -compress none -define tiff:rows-per-strip=2 TIFF:"$corpus/tiff/rgba_strips_le.tif"
im "$work/g16x12.png" -type Grayscale -compress none -endian MSB TIFF:"$corpus/tiff/grey_one_strip_be.tif"

fresh photoshop
im "$work/c7x5.png" -compress none PSD:"$corpus/photoshop/rgb_raw.psd"
im "$work/c16x12.png" -compress RLE PSD:"$corpus/photoshop/rgb_packbits.psd"
im "$work/a7x5.png" -compress RLE PSD:"$corpus/photoshop/rgba_packbits.psd"
im "$work/c7x5.png" -depth 16 -compress none PSD:"$corpus/photoshop/rgb16_raw.psd"
im "$work/g16x12.png" -type Grayscale -compress RLE PSD:"$corpus/photoshop/grey_packbits.psd"
im "$work/c16x12.png" -colors 16 -type Palette -compress none PSD:"$corpus/photoshop/indexed_raw.psd"

fresh jpeg
im "$work/c16x12.png" -quality 80 JPEG:"$corpus/jpeg/rgb.jpg"
im "$work/c7x5.png" -sampling-factor 2x2 -quality 60 JPEG:"$corpus/jpeg/rgb_subsampled.jpg"
im "$work/g16x12.png" -type Grayscale JPEG:"$corpus/jpeg/grey.jpg"
im "$work/c16x12.png" -interlace Plane JPEG:"$corpus/jpeg/progressive.jpg"

fresh packbits
fresh stored_show_round_trip
python3 - "$corpus" <<'PY'
import random, struct, sys
corpus = sys.argv[1]

def write(path, data):
    with open(path, "wb") as f:
        f.write(data)

# PackBits: the output size (16 bits, little-endian), then the packed bytes.
packbits = {
    "literal_and_run": (6, bytes([0xFE, 0xAA, 0x02, 0x01, 0x02, 0x03])),
    "run_129": (129, bytes([0x80, 0x55])),
    "cut_by_output": (4, bytes([0x05, 1, 2, 3, 4, 5, 6, 0xFD, 9])),
    "literal_past_source": (16, bytes([0x07, 1, 2])),
    "row_of_a_picture": (24, bytes([0xF9, 0x10, 0x03, 1, 2, 3, 4, 0xF5, 0x20, 0x02, 7, 8, 9])),
}
for name, (limit, packed) in packbits.items():
    write(f"{corpus}/packbits/{name}", struct.pack("<H", limit) + packed)

# Round trip: the target builds a show from these bytes; a few shapes of show.
rng = random.Random(11)
def show(pictures, keys, sound):
    out = bytearray(rng.randbytes(4))
    out += bytes([0, 0, 0, 0, 0, 0, 4]) + b"back"        # background reference
    out += bytes([1, 0])                                 # video colours, feather
    out += bytes([0, 0, 0, 0, 0, 0, len(sound)]) + sound
    out.append(pictures)
    for s in range(pictures):
        # A name length of 8 asks for a file that does not exist.
        name = b"pic%d.bmp" % s if s == 1 else b"pic_%d.bmp" % s
        out += bytes([0, 0, 0, 0, 0, 0, len(name)]) + name
        out += rng.randbytes(16) + bytes([s & 1, keys - 1])
        out += rng.randbytes(56 * keys)
    return bytes(out)
write(f"{corpus}/stored_show_round_trip/empty", show(0, 1, b""))
write(f"{corpus}/stored_show_round_trip/one_picture", show(1, 1, b""))
write(f"{corpus}/stored_show_round_trip/three_pictures", show(3, 4, b""))
write(f"{corpus}/stored_show_round_trip/sound_track", show(2, 2, b"music.wav"))
PY
"$here/make_render_seeds.py"
du -sh "$corpus"/*
