#!/usr/bin/env python3
"""Counts the dark pixels ("ink") in rectangles of a binary PPM (P6) picture.

    ink.py PICTURE.ppm X,Y,W,H [X,Y,W,H ...]

prints one count a line. A pixel is ink where its luminance is below 96 of
255: text in the window's black, not the grey of frames or disabled text.
"""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise SystemExit(f"ink.py: {path} is no 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:]


def ink(width, height, pixels, x, y, w, h):
    count = 0
    for row in range(max(y, 0), min(y + h, height)):
        base = row * width * 3
        for col in range(max(x, 0), min(x + w, width)):
            r, g, b = pixels[base + col * 3:base + col * 3 + 3]
            if 299 * r + 587 * g + 114 * b < 96 * 1000:
                count += 1
    return count


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    width, height, pixels = read_ppm(sys.argv[1])
    for rect in sys.argv[2:]:
        x, y, w, h = (int(v) for v in rect.split(","))
        print(ink(width, height, pixels, x, y, w, h))


if __name__ == "__main__":
    main()
