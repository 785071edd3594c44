#!/usr/bin/env python3
"""Writes the seed corpus of the render target from the committed seeds of
the other targets: each seed is a stored show with three small pictures of
different formats, over every field type and setting the target takes
(layout in render_fuzz.cpp). Run by fuzz/make_seeds.sh, or alone:
    fuzz/make_render_seeds.py
"""
import os
import shutil
import struct

here = os.path.dirname(os.path.abspath(__file__))
corpus = os.path.join(here, "corpus")
out = os.path.join(corpus, "render")

shows = ["empty.qvs", "small.qvs", "two_pictures.qvs", "sound_track.qvs"]
pictures = [
    ("bmp", "rgba32.bmp"), ("targa", "rle_rgb24.tga"), ("tiff", "rgb_strips_be.tif"),
    ("photoshop", "rgba_packbits.psd"), ("png", "palette8_trns_adam7.png"), ("jpeg", "rgb.jpg"),
    ("png", "rgba16.png"), ("bmp", "palette8.bmp"), ("targa", "rle_rgba32_top_left.tga"),
    ("tiff", "rgba_strips_le.tif"), ("photoshop", "grey_packbits.psd"), ("jpeg", "grey.jpg"),
]
NOT_TOP, SWAP, FLOP, HOST, FAST, SAME_SIZE, WORKERS, STAGE = (1 << i for i in range(8))
# One line per field type and setting worth starting from.
settings = [
    (0, HOST), (0, HOST | SAME_SIZE | WORKERS), (0, STAGE), (0, HOST | FAST),
    (1, HOST), (1, NOT_TOP | FLOP | WORKERS), (2, HOST | SWAP), (2, NOT_TOP | HOST | SAME_SIZE),
    (3, HOST | WORKERS), (3, SWAP | HOST | SAME_SIZE), (3, STAGE), (4, HOST | WORKERS),
]


def read(*parts):
    with open(os.path.join(corpus, *parts), "rb") as f:
        return f.read()


shutil.rmtree(out, ignore_errors=True)
os.makedirs(out)
for i, (field_type, flags) in enumerate(settings):
    show = read("stored_show", shows[i % len(shows)])
    chosen = [pictures[(i + j) % len(pictures)] for j in (0, 5, 7)]
    frame = (i * 7) % 40 - (5 if flags & STAGE else 0)
    data = bytearray([field_type, flags, 40 + i, 24 + i, 30 + i, 20 + i])
    data += struct.pack("<h", frame)
    data.append(len(chosen))
    for folder, name in chosen:
        picture = read(folder, name)
        data.append(1 if folder == "jpeg" else 0)
        data += struct.pack("<H", len(picture)) + picture
    data += show
    names = "_".join(os.path.splitext(name)[0] for _, name in chosen)
    with open(os.path.join(out, f"field{field_type}_{i:02d}_{names}"), "wb") as f:
        f.write(data)
