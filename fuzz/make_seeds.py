#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets: tiny images built byte by byte, and engine inputs.

    make_seeds.py [OUTPUT_DIR]     (default: the seeds folder beside this script)

image/*.bin: four bytes that choose the rectangle (left, top as signed bytes; width, height),
then an image file. The image files alone also go to images/ so they can be opened directly.
engine/*.bin: inputs of fuzz_engine in the order it reads them.
decoder/*.bin: texts for fuzz_decoder, in the forms the conversion writes and a few it must refuse.
The output is the same on every run.
"""

import os
import struct
import sys
import zlib

# A 6 x 5 picture with every darkness level and some white; rows top to bottom, palette indices.
PICTURE = [
    [0, 1, 2, 3, 0, 1],
    [1, 2, 3, 0, 1, 2],
    [2, 3, 0, 1, 2, 3],
    [3, 0, 1, 2, 3, 0],
    [0, 0, 3, 3, 1, 1],
]
WIDTH = len(PICTURE[0])
HEIGHT = len(PICTURE)
# Red components at the edges of the levels: 79 and 80, 159 and 160, 239 and 240.
PALETTE = [(79, 10, 200), (80, 255, 0), (160, 0, 255), (240, 240, 240)]


def pad4(row):
    return row + b"\0" * (-len(row) % 4)


def pack_bits(indices, bits):
    out = bytearray()
    per_byte = 8 // bits
    for start in range(0, len(indices), per_byte):
        value = 0
        chunk = indices[start:start + per_byte]
        for n, index in enumerate(chunk):
            value |= index << (8 - bits * (n + 1))
        out.append(value)
    return bytes(out)


def bmp_file(info_header, palette, data):
    offset = 14 + len(info_header) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info_header + palette + data


def info40(width, height, bits, compression=0, image_size=0, colours=0):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, image_size, 2835, 2835, colours, 0)


def bgr0_palette(colours):
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in colours)


def rows_in_file_order(rows, top_down):
    return rows if top_down else list(reversed(rows))


def bmp_indexed(bits, top_down):
    rows = []
    for row in PICTURE:
        indices = [i % (1 << bits) for i in row]
        rows.append(pad4(pack_bits(indices, bits) if bits < 8 else bytes(indices)))
    colours = PALETTE[:2] if bits == 1 else PALETTE
    data = b"".join(rows_in_file_order(rows, top_down))
    height = -HEIGHT if top_down else HEIGHT
    return bmp_file(info40(WIDTH, height, bits, colours=len(colours)), bgr0_palette(colours), data)


def rgb_of(index):
    return PALETTE[index]


def bmp_24(top_down):
    rows = []
    for row in PICTURE:
        rows.append(pad4(b"".join(struct.pack("<BBB", *reversed(rgb_of(i))) for i in row)))
    height = -HEIGHT if top_down else HEIGHT
    return bmp_file(info40(WIDTH, height, 24), b"", b"".join(rows_in_file_order(rows, top_down)))


def bmp_32(top_down):
    rows = []
    for row in PICTURE:
        rows.append(b"".join(struct.pack("<BBBB", *reversed(rgb_of(i)), 0) for i in row))
    height = -HEIGHT if top_down else HEIGHT
    return bmp_file(info40(WIDTH, height, 32), b"", b"".join(rows_in_file_order(rows, top_down)))


def bmp_32_alpha():
    """Version 5 header with an alpha mask: column 0 opaque, then fading out to fully transparent."""
    rows = []
    for row in PICTURE:
        pixels = b""
        for x, i in enumerate(row):
            r, g, b = rgb_of(i)
            alpha = 255 - x * 51
            pixels += struct.pack("<BBBB", b, g, r, alpha)
        rows.append(pixels)
    header = struct.pack("<IiiHHIIiiII", 124, WIDTH, HEIGHT, 1, 32, 3, 0, 2835, 2835, 0, 0)
    header += struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)  # red, green, blue, alpha
    header += b"BGRs" + b"\0" * 36  # sRGB colour space; end points unused
    header += struct.pack("<IIIIIII", 0, 0, 0, 4, 0, 0, 0)  # gammas, intent, no profile
    return bmp_file(header, b"", b"".join(rows_in_file_order(rows, False)))


def bmp_16_565():
    rows = []
    for row in PICTURE:
        pixels = b""
        for i in row:
            r, g, b = rgb_of(i)
            pixels += struct.pack("<H", ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
        rows.append(pad4(pixels))
    masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    return bmp_file(info40(WIDTH, HEIGHT, 16, compression=3), masks, b"".join(rows_in_file_order(rows, False)))


def bmp_16_555():
    rows = []
    for row in PICTURE:
        pixels = b""
        for i in row:
            r, g, b = rgb_of(i)
            pixels += struct.pack("<H", ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))
        rows.append(pad4(pixels))
    return bmp_file(info40(WIDTH, -HEIGHT, 16), b"", b"".join(rows))


def bmp_os2_8():
    """The old 12-byte core header with three-byte palette entries."""
    header = struct.pack("<IHHHH", 12, WIDTH, HEIGHT, 1, 8)
    # This header has no colour count: the table always holds 2^bits entries.
    palette = b"".join(struct.pack("<BBB", b, g, r) for r, g, b in PALETTE).ljust(256 * 3, b"\0")
    rows = [pad4(bytes(row)) for row in PICTURE]
    return bmp_file(header, palette, b"".join(rows_in_file_order(rows, False)))


def bmp_rle8():
    """Bottom-up runs, an absolute run, a delta and the end markers."""
    data = bytearray()
    for y, row in enumerate(reversed(PICTURE)):
        if y == 1:
            data += bytes([0, len(row)]) + bytes(row) + b"\0" * (len(row) % 2)  # absolute run
        elif y == 3:
            data += bytes([2, row[0], 0, 2, 2, 0, 2, row[4]])  # run, delta 2 right, run
        else:
            x = 0
            while x < len(row):
                run = 1
                while x + run < len(row) and row[x + run] == row[x]:
                    run += 1
                data += bytes([run, row[x]])
                x += run
        data += b"\0\0"  # end of line
    data += b"\0\1"  # end of bitmap
    header = info40(WIDTH, HEIGHT, 8, compression=1, image_size=len(data), colours=len(PALETTE))
    return bmp_file(header, bgr0_palette(PALETTE), bytes(data))


def bmp_rle4():
    """Runs of alternating index pairs, an absolute run, the end markers."""
    data = bytearray()
    for y, row in enumerate(reversed(PICTURE)):
        if y == 2:
            packed = pack_bits(row, 4)
            data += bytes([0, len(row)]) + packed + b"\0" * (len(packed) % 2)
        else:
            for x in range(0, len(row), 2):
                data += bytes([2, (row[x] << 4) | row[x + 1]])
        data += b"\0\0"
    data += b"\0\1"
    header = info40(WIDTH, HEIGHT, 4, compression=2, image_size=len(data), colours=len(PALETTE))
    return bmp_file(header, bgr0_palette(PALETTE), bytes(data))


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def png_file(bit_depth, colour_type, rows, extra_chunks=b""):
    ihdr = struct.pack(">IIBBBBB", WIDTH, HEIGHT, bit_depth, colour_type, 0, 0, 0)
    raw = b"".join(b"\0" + row for row in rows)  # filter type 0 on every row
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + extra_chunks +
            png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b""))


def png_rgba():
    """Opaque, half transparent and fully transparent pixels."""
    rows = []
    for y, row in enumerate(PICTURE):
        alpha = [255, 128, 0][y % 3]
        rows.append(b"".join(struct.pack("BBBB", *rgb_of(i), alpha) for i in row))
    return png_file(8, 6, rows)


def png_palette():
    """Two-bit palette with a transparent entry."""
    rows = [pack_bits(row, 2) for row in PICTURE]
    plte = png_chunk(b"PLTE", b"".join(struct.pack("BBB", *c) for c in PALETTE))
    trns = png_chunk(b"tRNS", bytes([255, 255, 0, 255]))
    return png_file(2, 3, rows, plte + trns)


def png_grey16():
    rows = [b"".join(struct.pack(">H", rgb_of(i)[0] * 257) for i in row) for row in PICTURE]
    return png_file(16, 0, rows)


def png_grey8_transparent():
    """Eight-bit grey whose darkest grey is transparent (read through a colour table)."""
    rows = [bytes(rgb_of(i)[0] for i in row) for row in PICTURE]
    trns = png_chunk(b"tRNS", struct.pack(">H", min(rgb_of(i)[0] for row in PICTURE for i in row)))
    return png_file(8, 0, rows, trns)


def png_rgb16_transparent():
    """Sixteen-bit RGB with a transparent colour, the first pixel's, and a gamma chunk."""
    rows = [b"".join(struct.pack(">HHH", *(c * 257 for c in rgb_of(i))) for i in row) for row in PICTURE]
    trns = png_chunk(b"tRNS", struct.pack(">HHH", *(c * 257 for c in rgb_of(PICTURE[0][0]))))
    gama = png_chunk(b"gAMA", struct.pack(">I", 55556))
    return png_file(16, 2, rows, gama + trns)


def lsb_first(fields):
    """(value, width) fields packed from each byte's lowest bit up, as GIF's LZW codes and WebP's
    lossless bits are."""
    bits = count = 0
    out = bytearray()
    for value, width in fields:
        bits |= value << count
        count += width
        while count >= 8:
            out.append(bits & 255)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 255)
    return bytes(out)


def lzw_codes(indices, min_code_size, end=True):
    """Valid LZW that never grows the table past the first code width: a clear code every two
    pixels; `end` False leaves out the end code."""
    clear = 1 << min_code_size
    codes = []
    for start in range(0, len(indices), 2):
        codes.append(clear)
        codes.extend(indices[start:start + 2])
    if end:
        codes.append(clear + 1)
    return lsb_first((code, min_code_size + 1) for code in codes)


def gif_lzw(indices, min_code_size):
    """The picture's data: the code size, the LZW codes in blocks of at most 255 bytes, the end."""
    out = lzw_codes(indices, min_code_size)
    blocks = bytearray([min_code_size])
    for start in range(0, len(out), 255):
        chunk = out[start:start + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes(blocks) + b"\0"


def gif_file():
    """Four-colour global table, index 3 transparent."""
    screen = struct.pack("<HHBBB", WIDTH, HEIGHT, 0x80 | 0x01, 0, 0)  # global table of 4 entries
    table = b"".join(struct.pack("BBB", *c) for c in PALETTE)
    control = b"\x21\xF9\x04" + struct.pack("<BHB", 0x01, 0, 3) + b"\0"
    descriptor = b"\x2C" + struct.pack("<HHHHB", 0, 0, WIDTH, HEIGHT, 0)
    pixels = [i for row in PICTURE for i in row]
    return b"GIF89a" + screen + table + control + descriptor + gif_lzw(pixels, 2) + b"\x3B"


def gif_frame(left, top, width, height, disposal, transparent, indices, interlaced=False, end=True):
    """One frame: its graphic control, its descriptor and its data; `end` False leaves out the end code."""
    packed = (disposal << 2) | (1 if transparent >= 0 else 0)
    control = b"\x21\xF9\x04" + struct.pack("<BHB", packed, 10, max(transparent, 0)) + b"\0"
    descriptor = b"\x2C" + struct.pack("<HHHHB", left, top, width, height, 0x40 if interlaced else 0)
    data = gif_lzw(indices, 2)
    if not end:
        # Rewritten without the end code: the same codes, then the closing block.
        out = lzw_codes(indices, 2, end=False)
        data = bytes([2, len(out)]) + out + b"\0"
    return control + descriptor + data


def gif_animation(cut=False):
    """Frames with every disposal, transparency, an interlaced frame, one partly off the screen and
    two short ones (an early end code, and data that stops without one); `cut` ends the file
    inside the third frame's data."""
    screen = struct.pack("<HHBBB", WIDTH, HEIGHT, 0x80 | 0x01, 0, 0)
    table = b"".join(struct.pack("BBB", *c) for c in PALETTE)
    pixels = [i for row in PICTURE for i in row]
    frames = [
        gif_frame(0, 0, WIDTH, HEIGHT, 1, -1, pixels),
        gif_frame(1, 1, 3, 2, 2, 3, [1, 3, 2, 0, 3, 1]),
        gif_frame(2, 0, 4, 4, 3, 0, [2] * 16, interlaced=True),
        gif_frame(WIDTH - 2, HEIGHT - 1, 5, 3, 0, -1, [3] * 15),
        gif_frame(0, 0, 4, 2, 1, -1, [1, 2, 3]),
        gif_frame(0, 0, 4, 2, 2, -1, [0, 0, 0, 0, 0], end=False),
    ]
    data = b"GIF89a" + screen + table + b"".join(frames) + b"\x3B"
    if cut:
        start = len(b"GIF89a" + screen + table + b"".join(frames[:2]))
        return data[:start + 8 + 10 + 3]
    return data


def vp8l_solid(width, height, argb):
    """A lossless WebP bitstream of one colour: five one-symbol codes, so a pixel costs no bits."""
    fields = [(0x2F, 8), (width - 1, 14), (height - 1, 14)]
    fields.append((1 if argb >> 24 != 255 else 0, 1))  # the alpha hint
    fields.append((0, 3))  # version 0
    fields.append((0, 3))  # no transform, no colour cache, no meta codes
    for symbol in ((argb >> 8) & 255, (argb >> 16) & 255, argb & 255, argb >> 24, 0):
        fields += [(1, 2), (1, 1), (symbol, 8)]  # a simple code of one symbol, eight bits wide
    return lsb_first(fields)


def riff_chunk(kind, body):
    return kind + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def webp_animation(cut=False):
    """Frames on an 8 x 6 canvas with alpha: translucent ones blended and put in place, given back
    to the background and kept, one at an odd corner; `cut` ends the file inside the last frame."""

    def anmf(x, y, width, height, argb, blend, dispose):
        header = struct.pack("<I", x // 2)[:3] + struct.pack("<I", y // 2)[:3]
        header += struct.pack("<I", width - 1)[:3] + struct.pack("<I", height - 1)[:3]
        header += struct.pack("<I", 70)[:3] + bytes([(0 if blend else 2) | (1 if dispose else 0)])
        return riff_chunk(b"ANMF", header + riff_chunk(b"VP8L", vp8l_solid(width, height, argb)))

    vp8x = bytes([0x10 | 0x02, 0, 0, 0]) + struct.pack("<I", 8 - 1)[:3] + struct.pack("<I", 6 - 1)[:3]
    body = riff_chunk(b"VP8X", vp8x) + riff_chunk(b"ANIM", struct.pack("<IH", 0xFF0000FF, 0))
    body += anmf(0, 0, 8, 6, 0xFF502010, True, False)
    body += anmf(2, 2, 4, 3, 0x80FFFFFF, True, True)
    body += anmf(4, 0, 4, 4, 0x40000000, False, False)
    body += anmf(6, 4, 2, 2, 0xFF00FF00, True, True)
    data = b"RIFF" + struct.pack("<I", len(body) + 4) + b"WEBP" + body
    return data[:-6] if cut else data


def xbm_file():
    """X bitmap of the picture's odd indices (set bits are black), first pixel in the lowest bit."""
    values = []
    for row in PICTURE:
        for start in range(0, WIDTH, 8):
            values.append(sum(1 << n for n, index in enumerate(row[start:start + 8]) if index % 2))
    text = ", ".join(f"0x{v:02x}" for v in values)
    return f"#define seed_width {WIDTH}\n#define seed_height {HEIGHT}\nstatic char seed_bits[] = {{\n   {text} }};\n".encode()


def image_seeds():
    images = {
        "bmp1_bottom_up": bmp_indexed(1, False),
        "bmp1_top_down": bmp_indexed(1, True),
        "bmp4_bottom_up": bmp_indexed(4, False),
        "bmp4_top_down": bmp_indexed(4, True),
        "bmp8_bottom_up": bmp_indexed(8, False),
        "bmp8_top_down": bmp_indexed(8, True),
        "bmp8_os2": bmp_os2_8(),
        "bmp8_rle": bmp_rle8(),
        "bmp4_rle": bmp_rle4(),
        "bmp16_555_top_down": bmp_16_555(),
        "bmp16_565": bmp_16_565(),
        "bmp24_bottom_up": bmp_24(False),
        "bmp24_top_down": bmp_24(True),
        "bmp32_bottom_up": bmp_32(False),
        "bmp32_top_down": bmp_32(True),
        "bmp32_alpha": bmp_32_alpha(),
        "png_rgba": png_rgba(),
        "png_palette": png_palette(),
        "png_grey16": png_grey16(),
        "png_grey8_transparent": png_grey8_transparent(),
        "png_rgb16_transparent": png_rgb16_transparent(),
        "gif_transparent": gif_file(),
        "gif_animation": gif_animation(),
        "gif_animation_cut": gif_animation(cut=True),
        "webp_animation": webp_animation(),
        "webp_animation_cut": webp_animation(cut=True),
        "xbm_odd_indices": xbm_file(),
    }
    # Whole image, one reaching past the image's left and top, and a single cell.
    rectangles = {"whole": (0, 0, WIDTH, HEIGHT), "past": (-3, -2, WIDTH + 5, HEIGHT + 4), "cell": (2, 1, 1, 1)}
    seeds = {}
    for name, data in images.items():
        for rect_name, (left, top, width, height) in rectangles.items():
            if rect_name != "whole" and not name.startswith(("bmp24_bottom", "png_rgba", "gif", "webp")):
                continue
            seeds[f"{name}_{rect_name}"] = struct.pack("bbBB", left, top, width - 1, height - 1) + data
    return images, seeds


def engine_seed(corners, sel_state=1, target=0, mode=0, name=b"Name", prior=b"", surface=(400, 400), palette=(0,),
                preparation=None):
    """Fields in the order fuzz_engine reads them; a preparation byte, if any, goes last."""
    flags = 2 if sel_state == 1 else 0
    if preparation is not None:
        flags |= 128
    extra = b""
    if sel_state != 1:
        extra += struct.pack("<h", sel_state)
    if target:
        flags |= 8 | 16
        extra += struct.pack("<h", target)
    if mode:
        flags |= 32 | 64
        extra += struct.pack("<h", mode)
    body = struct.pack("<hhhhB", *corners, flags) + extra
    body += bytes([len(name)]) + name + bytes([len(prior)]) + prior
    body += struct.pack("<HH", surface[0] // 2, surface[1] // 2)
    body += b"".join(struct.pack("<i", c) for c in palette)
    if preparation is not None:
        body += bytes([preparation])
    return body


def engine_seeds():
    levels = (79, 80, 159, 160, 239, 240, -1, 0x00FF0000, 0x0000FF00, 0x7F00FFFF)
    return {
        "example_ruputer_mmp": engine_seed((0, 0, 10, 3)),
        "example_cbit_tcp": engine_seed((0, 0, 10, 3), target=1, mode=1),
        "levels_cbit_tcp": engine_seed((1, 2, 18, 12), target=1, mode=1, palette=levels),
        "levels_ruputer_tcp": engine_seed((0, 0, 9, 9), mode=1, palette=levels),
        "reversed": engine_seed((12, 7, 2, 0), palette=levels),
        "same_column": engine_seed((5, 5, 5, 9)),
        "same_row": engine_seed((5, 9, 15, 9)),
        "no_selection": engine_seed((-1, 0, 4, 4)),
        "drawing": engine_seed((0, 0, 4, 4), sel_state=-1),
        "height_8": engine_seed((0, 0, 3, 8), palette=levels),
        "height_9": engine_seed((0, 0, 3, 9), palette=levels),
        "height_16": engine_seed((0, 0, 3, 16), palette=levels),
        "three_by_ten": engine_seed((0, 0, 3, 10), target=1, palette=levels),
        "single_byte": engine_seed((4, 4, 5, 5), mode=1),
        "across_the_edge": engine_seed((5, 5, 15, 15), surface=(40, 40), palette=levels),
        "far_outside": engine_seed((-32768, -32768, -32700, -32760), palette=levels),
        "far_past": engine_seed((32700, 32760, 32767, 32767), palette=levels),
        "full_16_bit_width": engine_seed((-32768, 0, 32767, 1), target=1, mode=1, palette=levels),
        "empty_name": engine_seed((0, 0, 2, 2), target=1, name=b""),
        "name_with_line_end": engine_seed((0, 0, 2, 2), name=b"a\r\nb,c", prior=b"old\r\n\r\n"),
        # Preparation byte: bit 0 luma, bits 1-2 dither (1 ordered, 2 Floyd-Steinberg, 3 Atkinson),
        # bit 3 invert, bit 4 black backdrop.
        "prepared_floyd_steinberg_across_the_edge": engine_seed(
            (5, 5, 15, 15), target=1, mode=1, surface=(40, 40), palette=levels, preparation=1 | 4 | 16),
        "prepared_ordered_mmp": engine_seed((0, 0, 9, 9), palette=levels, preparation=1 | 2),
        "prepared_atkinson_inverted": engine_seed((1, 2, 18, 12), mode=1, palette=levels, preparation=6 | 8),
        "prepared_red_inverted_black": engine_seed((5, 5, 15, 15), surface=(40, 40), palette=levels,
                                                   preparation=8 | 16),
    }


def ruputer_block(name, width, height, planes):
    lines = [name + ":", "\t.byte\t0x%02X,0x%02X" % ((width - 1) & 255, (height - 1) & 255)]
    for n, plane in enumerate(planes):
        per_line = 8
        if n == 1:
            lines.append("")
        lines += ["\t.byte\t" + ",".join("0x%02X" % v for v in plane[i:i + per_line])
                  for i in range(0, len(plane), per_line)]
    return "\r\n".join(lines)


def cbit_block(name, width, height, planes):
    lines = ["external\t%s\t; Xsize = %d  Ysize = %d" % (name, width, height),
             "%s_w\tequ\t %d" % (name, width), "%s_h\tequ\t %d" % (name, height), name + ":"]
    for n, plane in enumerate(planes):
        per_line = 16 if n == 0 else 8
        if n == 1:
            lines.append("")
        lines += ["\tdb\t" + ",".join("0%02Xh" % v for v in plane[i:i + per_line])
                  for i in range(0, len(plane), per_line)]
    return "\r\n".join(lines)


def decoder_seeds():
    # 10 x 3 black as in the worked examples, and 3 x 10 with every byte different.
    black = [7] * 10
    diagonal = ([0x01, 0x02, 0x84, 0x02, 0x01, 0x00], [0xFF, 0x05, 0x30, 0x01, 0x00, 0x02])
    blocks = {
        "ruputer_mmp": ruputer_block("Name", 10, 3, [black]),
        "ruputer_tcp": ruputer_block("Tile", 3, 10, list(diagonal)),
        "cbit_mmp": cbit_block("Name", 3, 10, [diagonal[0]]),
        "cbit_tcp": cbit_block("Name", 10, 3, [black, black]),
    }
    seeds = {name: (text + "\r\n\r\n").encode() for name, text in blocks.items()}
    seeds["several_blocks"] = ("\r\n\r\n".join(blocks.values()) + "\r\n\r\n").encode()
    seeds["lf_line_ends"] = (blocks["cbit_tcp"] + "\r\n").replace("\r\n", "\n").encode()
    seeds["wrapped_ruputer"] = ruputer_block("Wide", 257, 1, [[1] * 257]).encode()
    seeds["value_out_of_range"] = b"N:\r\n\t.byte\t0x00,0x00\r\n\t.byte\t0x100\r\n"
    seeds["too_many_values"] = cbit_block("N", 1, 1, [[1], [0], [1]]).encode()
    seeds["huge_size"] = b"external\tN\t; Xsize = 1\r\nN_w\tequ\t 999999999\r\nN_h\tequ\t 999999999\r\nN:\r\n"
    return seeds


def write_all(folder, files):
    os.makedirs(folder, exist_ok=True)
    for name, data in sorted(files.items()):
        with open(os.path.join(folder, name + ".bin"), "wb") as out:
            out.write(data)


def bdf(registry, encoding, glyphs):
    """A BDF font of 8-pixel glyphs: (code, advance, (width, height, x, y), rows as bytes)."""
    lines = [
        "STARTFONT 2.1",
        f"FONT -seed-fixture-medium-r-normal--8-80-75-75-p-50-{registry}-{encoding}",
        "SIZE 8 75 75",
        "FONTBOUNDINGBOX 8 10 -1 -2",
        "STARTPROPERTIES 4",
        "FONT_ASCENT 6",
        "FONT_DESCENT 2",
        f'CHARSET_REGISTRY "{registry}"',
        f'CHARSET_ENCODING "{encoding}"',
        "ENDPROPERTIES",
        f"CHARS {len(glyphs)}",
    ]
    for code, advance, (w, h, x, y), rows in glyphs:
        lines += [f"STARTCHAR c{code}", f"ENCODING {code}", "SWIDTH 500 0", f"DWIDTH {advance} 0", f"BBX {w} {h} {x} {y}", "BITMAP"]
        lines += [f"{row:02X}" for row in rows]
        lines.append("ENDCHAR")
    lines.append("ENDFONT")
    return ("\n".join(lines) + "\n").encode("ascii")


def font_seeds():
    """Small BDF fonts: Unicode with a descender, ink above the ascent and left of the origin; JIS X
    0208 and JIS X 0201 fonts, addressed through their JIS codes."""
    a = (65, 5, (4, 6, 0, 0), [0x60, 0x90, 0x90, 0xF0, 0x90, 0x90])
    g = (103, 5, (4, 6, 0, -2), [0x70, 0x90, 0x90, 0x70, 0x10, 0xE0])
    t = (84, 4, (3, 8, 0, 0), [0xE0] + [0x40] * 7)
    j = (106, 3, (3, 5, -1, -2), [0x20, 0x20, 0x20, 0x20, 0xC0])
    kana = (0x2422, 8, (8, 8, 0, -2), [0x10, 0xFE, 0x10, 0x7C, 0x96, 0xA9, 0xC9, 0x72])
    half = (0xB1, 4, (4, 8, 0, -2), [0xF0, 0x10, 0x60, 0x40, 0x40, 0x40, 0x80, 0x80])
    return {
        "unicode": bdf("ISO10646", "1", [a, g, t, j]),
        "jisx0208": bdf("JISX0208.1983", "0", [kana]),
        "jisx0201": bdf("JISX0201.1976", "0", [a, half]),
    }


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds")
    images, seeds = image_seeds()
    write_all(os.path.join(root, "image"), seeds)
    os.makedirs(os.path.join(root, "images"), exist_ok=True)
    for name, data in sorted(images.items()):
        extension = name.split("_")[0].rstrip("0123456789")
        with open(os.path.join(root, "images", f"{name}.{extension}"), "wb") as out:
            out.write(data)
    write_all(os.path.join(root, "engine"), engine_seeds())
    write_all(os.path.join(root, "decoder"), decoder_seeds())
    write_all(os.path.join(root, "font"), font_seeds())


if __name__ == "__main__":
    main()
