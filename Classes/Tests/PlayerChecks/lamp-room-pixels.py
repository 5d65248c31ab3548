#!/usr/bin/env python3
# Checks what level 1's room camera shows of the lamp room, lit by realtime GI from its ceiling panel:
# lamp-room-pixels.py <frames folder> <rising frame>... -- <falling frame>. The room's points are projected
# through the room camera (at (2, 2.2, -4.5) looking along +z, 60 degrees high, in the box at (0.01, 0.01) of
# 0.3 x 0.32 of the frame) and read from the frames. It prints, for the last rising frame, each point's colour
# and whether the floor and the ceiling are redder (red over green) by the red wall than by the open left side;
# then, for the first and the last rising frame, whether the floor's half by the open side is bluer (blue over
# red) than the ceiling's, as the trilight ambient lets in its sky above the floor and its ground below the
# ceiling (a flat ambient tints both alike); then whether the ceiling's half by the open side brightens over the
# rising frames and dims again in the falling one. The halves are read as the mean of 5 x 5 points, as single
# texels of the realtime lightmap step unevenly from frame to frame.
import struct
import sys
import zlib

LAMP = (2.0, 2.2)
CAMERA = (LAMP[0], LAMP[1], -4.5)
TAN_HALF_FOV = 0.5773503
BOX = (0.01, 0.01, 0.3, 0.32)


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("not a PNG: " + path)
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            channels = {2: 3, 6: 4}.get(colour, 0)
            if depth != 8 or channels == 0 or interlace != 0:
                sys.exit("unsupported PNG: " + path)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def pixel(image, point):
    width, height, channels, rows = image
    dx, dy, dz = (point[i] - CAMERA[i] for i in range(3))
    w, h = BOX[2] * width, BOX[3] * height
    aspect = w / h
    ndc_x = dx / dz / (TAN_HALF_FOV * aspect)
    ndc_y = dy / dz / TAN_HALF_FOV
    x = int(BOX[0] * width + (ndc_x + 1) / 2 * w)
    y_up = int(BOX[1] * height + (ndc_y + 1) / 2 * h)
    row = rows[height - 1 - y_up]
    return tuple(row[x * channels:x * channels + 3])


def redness(colour):
    return colour[0] / max(colour[1], 1)


def brightness(colour):
    return sum(colour)


# Points just inside the room's surfaces (x 0..4, y 0.7..3.7, z -1..1 around the lamp at (2, 2.2)).
x0, x1, y0, y1 = LAMP[0] - 2, LAMP[0] + 2, LAMP[1] - 1.5, LAMP[1] + 1.5
POINTS = {
    "floor by the red wall": (x1 - 0.2, y0, 0.5),
    "floor by the open side": (x0 + 0.2, y0, 0.5),
    "ceiling by the red wall": (x1 - 0.2, y1, 0.75),
    "ceiling by the open side": (x0 + 0.2, y1, 0.75),
}

def open_half(image, y):
    """The mean colour of 5 x 5 points of the floor (y = y0) or the ceiling (y = y1) by the open side."""
    total = [0, 0, 0]
    for i in range(5):
        for j in range(5):
            colour = pixel(image, (x0 + 0.2 + 0.2 * i, y, -0.2 + 0.25 * j))
            total = [t + c for t, c in zip(total, colour)]
    return [t / 25.0 for t in total]


def blueness(colour):
    return colour[2] / max(colour[0], 1)


args = sys.argv[1:]
split = args.index("--")
folder, rising, falling = args[0], [int(a) for a in args[1:split]], int(args[split + 1])
frames = {n: read_png("%s/frame-%06d.png" % (folder, n)) for n in rising + [falling]}
last = frames[rising[-1]]
values = {name: pixel(last, p) for name, p in POINTS.items()}
for name, colour in values.items():
    print("%s: %d %d %d" % ((name,) + colour))
for surface in ("floor", "ceiling"):
    near, far = values[surface + " by the red wall"], values[surface + " by the open side"]
    print("%s redder by the red wall: %s" % (surface, "yes" if redness(near) > redness(far) * 1.1 else "no"))
for n in (rising[0], rising[-1]):
    floor, top = open_half(frames[n], y0), open_half(frames[n], y1)
    print("frame %d open side: floor blue over red %.2f, ceiling %.2f" % (n, blueness(floor), blueness(top)))
    print("frame %d floor bluer than the ceiling by the open side: %s" %
          (n, "yes" if blueness(floor) > blueness(top) * 1.2 else "no"))
ceiling = [sum(open_half(frames[n], y1)) for n in rising]
after = sum(open_half(frames[falling], y1))
print("ceiling over the rise: %s" % " ".join("%.0f" % b for b in ceiling))
rises = all(b > a for a, b in zip(ceiling, ceiling[1:]))
print("ceiling brightens with the panel: %s" % ("yes" if rises else "no"))
print("ceiling dims after: %s" % ("yes" if after < ceiling[-1] else "no"))
