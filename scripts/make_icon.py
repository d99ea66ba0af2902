#!/usr/bin/python3
"""Draws the program's icon: a byte-set literal (braces around bytes) above an
arrow and three assembly lines (a mnemonic and its operands each).

Writes app/icons/bytesetasm.ico (16, 32, 48 and 256 px) and the PNGs the
Linux install uses (app/icons/bytesetasm-SIZE.png). Each size is drawn at four
times its size and scaled down, and the small ones leave out the arrow and
the operands' lengths differ less, so that 16 px still reads.

Run with Debian's python3-pil: /usr/bin/python3 scripts/make_icon.py
"""
import io
import os
import struct

from PIL import Image, ImageDraw

SIZES = (16, 32, 48, 256)
OVERSAMPLE = 4

BACKGROUND = (30, 42, 68, 255)
EDGE = (78, 98, 140, 255)
BRACE = (245, 166, 35, 255)
BYTE = (255, 214, 102, 255)
ARROW = (220, 226, 236, 255)
MNEMONIC = (86, 204, 242, 255)
OPERANDS = (200, 208, 222, 255)


def brace(draw, x, top, bottom, width, facing_right, stroke, colour):
    """A curly brace from top to bottom; its point faces left for '{'."""
    mid = (top + bottom) / 2
    tip = width if facing_right else 0
    back = 0 if facing_right else width
    half = width / 2
    step = (bottom - top) / 8
    points = [
        (x + back, top),
        (x + half, top + step),
        (x + half, mid - step),
        (x + tip, mid),
        (x + half, mid + step),
        (x + half, bottom - step),
        (x + back, bottom),
    ]
    draw.line(points, fill=colour, width=stroke, joint="curve")
    for px, py in (points[0], points[-1], points[3]):
        r = stroke / 2
        draw.ellipse((px - r, py - r, px + r, py + r), fill=colour)


def draw_icon(size):
    s = size * OVERSAMPLE
    u = s / 16  # one pixel of the 16 px icon
    small = size < 32
    image = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)

    draw.rounded_rectangle((0, 0, s - 1, s - 1), radius=3 * u, fill=EDGE)
    draw.rounded_rectangle((0.6 * u, 0.6 * u, s - 1 - 0.6 * u, s - 1 - 0.6 * u),
                           radius=2.6 * u, fill=BACKGROUND)

    # { ■ ■ ■ }: the literal, in the upper part.
    stroke = round(1.0 * u)
    top, bottom = 1.6 * u, 6.4 * u
    brace(draw, 1.7 * u, top, bottom, 1.6 * u, False, stroke, BRACE)
    brace(draw, 12.7 * u, top, bottom, 1.6 * u, True, stroke, BRACE)
    box = 2.0 * u
    for i in range(3):
        left = (4.0 + i * 3.0) * u
        draw.rectangle((left, 3.0 * u, left + box - 1, 3.0 * u + box - 1), fill=BYTE)

    if not small:
        # The arrow from the literal down to the listing.
        cx = 8 * u
        draw.rectangle((cx - 0.35 * u, 7.2 * u, cx + 0.35 * u, 8.4 * u), fill=ARROW)
        draw.polygon([(cx - 1.2 * u, 8.1 * u), (cx + 1.2 * u, 8.1 * u), (cx, 9.3 * u)], fill=ARROW)

    # The listing: three lines, a mnemonic and operands each.
    lines = ((3.0, 7.5), (3.0, 5.5), (2.5, 6.5)) if not small else ((3.0, 7.0), (3.0, 5.0), (3.0, 6.0))
    first = 10.0 if not small else 9.0
    gap = 1.8 if not small else 2.0
    thickness = 1.0 * u
    for row, (mnemonic, operands) in enumerate(lines):
        y = (first + row * gap) * u
        x = 2.0 * u
        draw.rectangle((x, y, x + mnemonic * u - 1, y + thickness - 1), fill=MNEMONIC)
        x += (mnemonic + 1.0) * u
        draw.rectangle((x, y, x + operands * u - 1, y + thickness - 1), fill=OPERANDS)

    return image.resize((size, size), Image.LANCZOS)


def png_bytes(image):
    data = io.BytesIO()
    image.save(data, format="PNG")
    return data.getvalue()


def bmp_entry(image):
    """An icon image as Windows stores small ones: a 32-bit BITMAPINFOHEADER
    DIB, bottom-up BGRA rows, then the 1-bit AND mask."""
    w, h = image.size
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, a = image.getpixel((x, y))
            pixels += bytes((b, g, r, a))
    mask_row = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(mask_row)
        for x in range(w):
            if image.getpixel((x, y))[3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    return header + bytes(pixels) + bytes(mask)


def write_ico(path, images):
    """An .ico with every size: DIBs for the small ones (any Windows reads
    them), PNG for 256 px, as Windows' own icons are stored."""
    entries = [png_bytes(im) if im.size[0] >= 256 else bmp_entry(im) for im in images]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    directory = b""
    for image, data in zip(images, entries):
        w, h = image.size
        directory += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(header + directory + b"".join(entries))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "icons")
    os.makedirs(root, exist_ok=True)
    images = [draw_icon(size) for size in SIZES]
    for image in images:
        image.save(os.path.join(root, "bytesetasm-%d.png" % image.size[0]), optimize=True)
    write_ico(os.path.join(root, "bytesetasm.ico"), images)


if __name__ == "__main__":
    main()
