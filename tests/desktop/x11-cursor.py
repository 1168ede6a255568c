#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# What the X server shows of the pointer, read with the XFixes extension as a
# screen recorder reads it (an X server's pictures of its screen leave the
# pointer out).
#   x11-cursor.py now        prints a digest of the cursor image shown now and
#                            its name, where it has one (an animated cursor's
#                            pictures change as it runs)
#   x11-cursor.py shot FILE  writes the screen with the pointer drawn in, as PNG
import ctypes
import hashlib
import struct
import sys
import zlib

x11 = ctypes.CDLL("libX11.so.6")
xfixes = ctypes.CDLL("libXfixes.so.3")


class CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


class Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.POINTER(Image)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XDisplayWidth.argtypes = x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("x11-cursor.py: cannot open the display")
cursor = xfixes.XFixesGetCursorImage(display).contents
argb = [cursor.pixels[i] & 0xFFFFFFFF for i in range(cursor.width * cursor.height)]

if sys.argv[1:] == ["now"]:
    digest = hashlib.sha1(struct.pack("4H", cursor.width, cursor.height, cursor.xhot, cursor.yhot) +
                          struct.pack(f"{len(argb)}I", *argb)).hexdigest()[:16]
    print(digest, cursor.name.decode() if cursor.name else "")
elif len(sys.argv) == 3 and sys.argv[1] == "shot":
    width, height = x11.XDisplayWidth(display, 0), x11.XDisplayHeight(display, 0)
    image = x11.XGetImage(display, x11.XDefaultRootWindow(display), 0, 0, width, height, 0xFFFFFFFF, 2).contents
    if image.bits_per_pixel != 32:
        sys.exit("x11-cursor.py: only 32-bit screens")
    raw = ctypes.string_at(image.data, image.bytes_per_line * height)
    rows = [bytearray(width * 3) for _ in range(height)]
    for y in range(height):
        line = raw[y * image.bytes_per_line:]
        row = rows[y]
        row[0::3] = line[2:width * 4:4]
        row[1::3] = line[1:width * 4:4]
        row[2::3] = line[0:width * 4:4]
    # The pointer's picture over it, its alpha premultiplied.
    left, top = cursor.x - cursor.xhot, cursor.y - cursor.yhot
    for cy in range(cursor.height):
        for cx in range(cursor.width):
            x, y, p = left + cx, top + cy, argb[cy * cursor.width + cx]
            a = p >> 24
            if a == 0 or not (0 <= x < width and 0 <= y < height):
                continue
            row = rows[y]
            for k, shift in enumerate((16, 8, 0)):
                row[x * 3 + k] = min(255, ((p >> shift) & 0xFF) + row[x * 3 + k] * (255 - a) // 255)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(sys.argv[2], "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(b"".join(b"\0" + bytes(r) for r in rows), 6)) + chunk(b"IEND", b""))
else:
    sys.exit("usage: x11-cursor.py now | shot FILE")
x11.XCloseDisplay(display)
