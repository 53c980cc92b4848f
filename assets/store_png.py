#!/usr/bin/env python3
"""Rewrites PNGs so that reading them costs next to nothing: every row
unfiltered and the image data in stored (uncompressed) deflate blocks.

The pictures the main window shows at start-up are decoded on every start;
a stored PNG is a copy, not an inflate and a filter pass per row. The files
grow to about their pixel size (4 bytes a pixel), which for these few small
images is some tens of kilobytes. A developer tool, run by render.sh:

    store_png.py FILE.png [FILE.png ...]

Handles 8-bit non-interlaced images (what rsvg-convert writes); anything
else is refused and left as it is.
"""
import struct
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}  # colour type -> samples a pixel


def chunks(data):
    at = len(SIGNATURE)
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def unfiltered_rows(raw, width, height, bpp):
    stride = width * bpp
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = raw[at]
        row = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = row[i - bpp] if i >= bpp else 0
            up = previous[i]
            corner = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                row[i] = (row[i] + left) & 0xFF
            elif kind == 2:
                row[i] = (row[i] + up) & 0xFF
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                row[i] = (row[i] + paeth(left, up, corner)) & 0xFF
            elif kind != 0:
                raise ValueError(f"unknown filter type {kind}")
        yield bytes(row)
        previous = row


def store(path):
    data = open(path, "rb").read()
    if not data.startswith(SIGNATURE):
        raise ValueError("not a PNG")
    parts = list(chunks(data))
    header = dict(parts)[b"IHDR"]
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if depth != 8 or interlace != 0 or colour not in CHANNELS:
        raise ValueError("only 8-bit non-interlaced images are handled")
    raw = zlib.decompress(b"".join(body for kind, body in parts if kind == b"IDAT"))
    rows = unfiltered_rows(raw, width, height, CHANNELS[colour])
    stored = zlib.compress(b"".join(b"\0" + row for row in rows), 0)
    out = [SIGNATURE]
    for kind, body in parts:
        if kind == b"IDAT":
            if stored is not None:
                out.append(chunk(b"IDAT", stored))
                stored = None
        else:
            out.append(chunk(kind, body))
    open(path, "wb").write(b"".join(out))


def main(paths):
    failed = False
    for path in paths:
        try:
            store(path)
        except (OSError, ValueError, zlib.error) as error:
            print(f"store_png.py: {path}: {error}", file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
