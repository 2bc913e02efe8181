#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Colour checks on a screenshot in binary PPM form (ImageMagick: convert shot.png ppm:shot.ppm).

  pixels.py FILE colour X Y                      prints R,G,B at (X, Y)
  pixels.py FILE colours X Y [X Y...]            one R,G,B line for each point
  pixels.py FILE count X0 Y0 X1 Y1 R G B [TOL]   how many pixels of [X0,X1) x [Y0,Y1) lie within
                                                 TOL (default 40) of R,G,B on every channel
  pixels.py FILE span X0 Y0 X1 Y1 R G B [TOL]    the first and the last column of [X0,X1) that
                                                 holds such a pixel in [Y0,Y1), or "none"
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
        raise SystemExit(f"{path}: not an 8-bit binary PPM")
    return int(fields[1]), int(fields[2]), data[pos + 1:]


def main():
    width, height, pixels = read_ppm(sys.argv[1])

    def at(x, y):
        if not (0 <= x < width and 0 <= y < height):
            raise SystemExit(f"({x}, {y}) lies outside the {width}x{height} image")
        i = (y * width + x) * 3
        return pixels[i], pixels[i + 1], pixels[i + 2]

    command, args = sys.argv[2], [int(a) for a in sys.argv[3:]]
    if command == "colour":
        print("%d,%d,%d" % at(*args))
    elif command == "colours":
        for x, y in zip(args[::2], args[1::2]):
            print("%d,%d,%d" % at(x, y))
    elif command == "count":
        x0, y0, x1, y1, r, g, b = args[:7]
        tolerance = args[7] if len(args) > 7 else 40
        print(sum(1 for y in range(y0, y1) for x in range(x0, x1)
                  if all(abs(c - e) <= tolerance for c, e in zip(at(x, y), (r, g, b)))))
    elif command == "span":
        x0, y0, x1, y1, r, g, b = args[:7]
        tolerance = args[7] if len(args) > 7 else 40
        columns = [x for x in range(x0, x1)
                   if any(all(abs(c - e) <= tolerance for c, e in zip(at(x, y), (r, g, b)))
                          for y in range(y0, y1))]
        print("%d %d" % (columns[0], columns[-1]) if columns else "none")
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
