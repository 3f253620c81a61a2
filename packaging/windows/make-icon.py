#!/usr/bin/env python3
"""Writes a Windows icon file (.ico) holding the given square PNG pictures as they are.

    make-icon.py OUT.ico PICTURE.png...

Each picture becomes one image of the icon, stored as PNG (which Windows reads in icons since
Vista), sized from its own header; the images are ordered from small to large. Only the standard
library is used, and the same pictures always give the same bytes.
"""

import struct
import sys
from pathlib import Path

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_size(data, name):
    """Width and height from a PNG's IHDR chunk, which always comes first."""
    if data[:8] != PNG_SIGNATURE or data[12:16] != b"IHDR":
        raise SystemExit(f"make-icon: {name} is not a PNG picture")
    return struct.unpack(">II", data[16:24])


def main(arguments):
    if len(arguments) < 2:
        raise SystemExit(__doc__)
    out, sources = Path(arguments[0]), [Path(p) for p in arguments[1:]]
    images = []
    for source in sources:
        data = source.read_bytes()
        width, height = png_size(data, source)
        if width != height or not 1 <= width <= 256:
            raise SystemExit(f"make-icon: {source} is {width} x {height}; icon images are square, 256 at most")
        images.append((width, data))
    images.sort(key=lambda image: image[0])

    header = struct.pack("<HHH", 0, 1, len(images))  # reserved, type 1 = icon, image count
    offset = len(header) + 16 * len(images)
    entries, bodies = [], []
    for size, data in images:
        side = 0 if size == 256 else size  # 0 stands for 256 in an icon directory entry
        # width, height, palette colours, reserved, colour planes, bits per pixel, bytes, offset
        entries.append(struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset))
        bodies.append(data)
        offset += len(data)
    out.write_bytes(header + b"".join(entries) + b"".join(bodies))


if __name__ == "__main__":
    main(sys.argv[1:])
