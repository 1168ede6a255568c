#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Finds a window's picture (PNG) inside a picture of the whole screen (PNG),
# pixel for pixel, and says where; status 1 when it is not there.
#   find-picture.py WINDOW.png SCREEN.png
import struct
import sys
import zlib


def decode(path):
    """RGB rows of an 8-bit, non-interlaced RGB or RGBA PNG file."""
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit('%s: not a PNG file' % path)
    pos, idat, header = 8, b'', None
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or interlace or colour not in (2, 6):
        sys.exit('%s: unsupported PNG layout' % path)
    bpp = 4 if colour == 6 else 3
    raw, stride = zlib.decompress(idat), width * bpp
    rows, prev, p = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[p], bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        rgb = bytearray()
        for x in range(0, stride, bpp):
            rgb += line[x:x + 3]
        rows.append(bytes(rgb))
    return width, height, rows


ww, wh, window = decode(sys.argv[1])
sw, sh, screen = decode(sys.argv[2])
for y in range(sh - wh + 1):
    x = screen[y].find(window[0])
    while x >= 0:
        if x % 3 == 0 and all(screen[y + k][x:x + 3 * ww] == window[k] for k in range(wh)):
            print('window %dx%d found at %d,%d of the %dx%d screen' % (ww, wh, x // 3, y, sw, sh))
            sys.exit(0)
        x = screen[y].find(window[0], x + 1)
print('window %dx%d not found on the %dx%d screen' % (ww, wh, sw, sh))
sys.exit(1)
