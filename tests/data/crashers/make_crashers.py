#!/usr/bin/env python3
"""Writes the bad picture files of this folder. Run once by hand; the files
are committed. FIXTURES is a build tree's tests/data/pictures, from which the
truncated copies are cut."""
import struct
import sys

fixtures = sys.argv[1]


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


def fixture(name):
    with open(f"{fixtures}/{name}", "rb") as f:
        return f.read()


def bmp(width, height, bits, off_bits=54, file_size=None, info_size=40, pixels=b""):
    size = file_size if file_size is not None else off_bits + len(pixels)
    return (b"BM" + struct.pack("<IHHI", size & 0xFFFFFFFF, 0, 0, off_bits & 0xFFFFFFFF) +
            struct.pack("<IiiHHIIiiII", info_size & 0xFFFFFFFF, width, height, 1, bits, 0, 0, 0, 0, 0, 0))


def tga(width, height, bits, id_length=0, map_length=0, map_bits=0, kind=2, descriptor=0):
    return struct.pack("<BBBHHBHHHHBB", id_length, 1 if map_length else 0, kind, 0, map_length, map_bits,
                       0, 0, width, height, bits, descriptor)


def tiff(entries, directory=8, big=False, tail=b""):
    """entries: (tag, type, count, value); value packed as 4 bytes, SHORTs left-justified."""
    e = ">" if big else "<"
    head = (b"MM\x00\x2a" if big else b"II\x2a\x00") + struct.pack(e + "I", directory & 0xFFFFFFFF)
    body = struct.pack(e + "H", len(entries))
    for tag, kind, count, value in entries:
        if kind == 3 and count == 1:
            packed = struct.pack(e + "HH", value, 0)
        else:
            packed = struct.pack(e + "I", value & 0xFFFFFFFF)
        body += struct.pack(e + "HHI", tag, kind, count & 0xFFFFFFFF) + packed
    return head + body + tail


def psd(channels, height, width, bits=8, mode=3, colour=b"", colour_length=None, resources=0,
        layers=0, compression=0, data=b""):
    length = len(colour) if colour_length is None else colour_length
    return (b"8BPS" + struct.pack(">H6xHIIHHI", 1, channels, height, width, bits, mode, length & 0xFFFFFFFF) +
            colour + struct.pack(">iih", resources, layers, compression) + data)


pixels_7x5 = bytes(range(7 * 3)) + b"\0\0\0"

# BMP
write("bmp_truncated_pixels.bmp", bmp(7, 5, 24, pixels=pixels_7x5 * 5, file_size=54 + 120)[:54] + pixels_7x5 * 2)
write("bmp_offbits_beyond_file.bmp", bmp(7, 5, 24, off_bits=0x7FFFFFF0) + pixels_7x5 * 5)
write("bmp_offbits_huge.bmp", bmp(7, 5, 24, off_bits=0xFFFFFFF0, file_size=0xFFFFFFFF) + pixels_7x5 * 5)
write("bmp_truncated_header.bmp", bmp(7, 5, 24)[:20])
write("bmp_negative_width.bmp", bmp(-0x80000000, 5, 24) + pixels_7x5 * 5)
write("bmp_palette_truncated.bmp", bmp(4, 4, 8, off_bits=54 + 1024, file_size=54 + 1024 + 16) + b"\x10" * 300)
write("bmp_info_size_huge.bmp", bmp(7, 5, 24, info_size=0xFFFFFFF0) + pixels_7x5 * 5)
write("bmp_bits_12.bmp", bmp(7, 5, 12) + pixels_7x5 * 5)
write("bmp_file_size_below_offbits.bmp", bmp(7, 5, 24, file_size=10) + pixels_7x5 * 5)

# Targa
write("tga_id_beyond_file.tga", tga(4, 4, 24, id_length=255) + b"\x01" * 12)
write("tga_map_beyond_file.tga", tga(4, 4, 8, map_length=65535, map_bits=32, kind=1) + b"\x01" * 40)
write("tga_truncated_rows.tga", tga(7, 5, 24) + bytes(range(40)))
write("tga_header_short.tga", tga(7, 5, 24)[:10])
write("tga_bits_40.tga", tga(2, 2, 40) + b"\x01" * 20)
write("tga_bits_15.tga", tga(2, 2, 15) + b"\x01" * 8)
write("tga_width_zero.tga", tga(0, 2, 24) + b"\x01" * 8)

# TIFF: width 4, height 4, 3 samples unless the case says otherwise.
def rgb_tiff(strip_entries, extra=(), samples=3, rows=None, big=False, tail=b""):
    entries = [(256, 3, 1, 4), (257, 3, 1, 4), (259, 3, 1, 1)] + list(strip_entries)
    entries += [(277, 3, 1, samples)]
    if rows is not None:
        entries += [(278, 3, 1, rows)]
    entries += list(extra)
    entries.sort()
    return tiff(entries, big=big, tail=tail)

write("tif_directory_past_end.tif", tiff([], directory=0x10000000))
write("tif_directory_offset_huge.tif", tiff([], directory=0xFFFFFFF0))
write("tif_directory_at_4095.tif", b"II\x2a\x00" + struct.pack("<I", 4095) + b"\x00" * 4092)
many = [(256, 3, 1, 4), (257, 3, 1, 4), (259, 3, 1, 1), (273, 4, 1, 8), (277, 3, 1, 3)]
window = bytearray(4200)
window[0:8] = b"II\x2a\x00" + struct.pack("<I", 4000)
body = struct.pack("<H", 1000)
for tag, kind, count, value in many + [(999, 3, 1, 0)] * 20:
    body += struct.pack("<HHIHH", tag, kind, count, value, 0)
window[4000:4000 + len(body)] = body[:200]
write("tif_entries_past_window.tif", bytes(window))
write("tif_strip_offset_beyond_file.tif", rgb_tiff([(273, 4, 1, 0x7FFFFFFF)]))
write("tif_strip_offset_huge.tif", rgb_tiff([(273, 4, 1, 0xFFFFFFFF)]))
write("tif_strip_table_beyond_file.tif", rgb_tiff([(273, 4, 3, 0xFFFFFFF0)], rows=2))
write("tif_strip_count_huge.tif", rgb_tiff([(273, 4, 0xFFFFFFFF, 8)], rows=1))
write("tif_strip_count_huge_short.tif", rgb_tiff([(273, 3, 0x40000001, 8)], rows=1))
write("tif_rows_per_strip_zero.tif", rgb_tiff([(273, 4, 2, 8)], rows=0))
write("tif_samples_zero.tif", rgb_tiff([(273, 4, 1, 8)], samples=0))
write("tif_samples_nine.tif", rgb_tiff([(273, 4, 1, 8)], samples=9))
write("tif_strip_count_zero.tif", rgb_tiff([(273, 4, 0, 8)]))
write("tif_width_huge.tif", tiff([(256, 4, 1, 70000), (257, 3, 1, 4)]))
write("tif_header_only.tif", b"II\x2a\x00")
write("tif_truncated.tif", fixture("tif_rgb_be_strips.tif")[:60])

# Photoshop
rgb_2x2 = bytes(range(12))
write("psd_colour_data_huge.psd", psd(3, 2, 2, colour=b"\x01" * 16, colour_length=0xFFFFFFFF))
write("psd_row_counts_exceed_plane.psd",
      psd(3, 2, 2, compression=1, data=struct.pack(">6H", *([0xFFFF] * 6)) + b"\x00" * 64))
write("psd_packbits_past_row.psd",
      psd(3, 2, 2, compression=1, data=struct.pack(">6H", *([3] * 6)) + b"\xFD\x55\x7F" * 6))
write("psd_packbits_source_short.psd",
      psd(3, 2, 2, compression=1, data=struct.pack(">6H", *([2] * 6)) + b"\x7F\x22" * 6))
write("psd_channels_zero.psd", psd(0, 2, 2, data=rgb_2x2))
write("psd_channels_57.psd", psd(57, 2, 2, data=rgb_2x2))
write("psd_bits_32.psd", psd(3, 2, 2, bits=32, data=rgb_2x2 * 4))
write("psd_bits_1_rgb.psd", psd(3, 2, 2, bits=1, data=rgb_2x2))
write("psd_width_huge.psd", psd(3, 2, 0x7FFFFFFF, data=rgb_2x2))
write("psd_header_short.psd", psd(3, 2, 2)[:20])
write("psd_resources_beyond_file.psd", psd(3, 2, 2, resources=0x7FFFFFF0, data=rgb_2x2))
write("psd_compression_zip.psd", psd(3, 2, 2, compression=2, data=rgb_2x2))
write("psd_truncated.psd", fixture("psd_rgb_rle.psd")[:50])
write("psd_raw_truncated.psd", psd(3, 2, 2, data=rgb_2x2[:5]))

# JPEG
write("jpg_truncated.jpg", fixture("jpg_420.jpg")[:300])
write("jpg_garbage.jpg", b"\xff\xd8\xff\xe0\x00\x10JFIF\x00" + b"\x13" * 40)

# Readable in spite of their oddities.
write("psd_colour_data_long.psd", psd(3, 2, 2, colour=b"\x07" * 5000, data=rgb_2x2))
write("psd_channels_56.psd", psd(56, 2, 2, data=bytes(range(4 * 56))))
