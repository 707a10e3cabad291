#!/usr/bin/env python3
"""Draws Boxmoor's own images and writes them as PNG files beside this script.

The 16 x 16 tool bar images are pixel maps below (one character a pixel, see
PALETTE), also written at 2x and 3x for dense screens with every pixel made a
square block, so that they stay as crisp as at 1x; the program icon and the tile view's watermark are drawn from
simple shapes. Run it after changing a drawing: python3 make_icons.py
"""
import os
import struct
import zlib

PALETTE = {
    '.': None,
    'k': (32, 32, 32), 'G': (96, 96, 96), 'g': (160, 160, 160), 'l': (224, 224, 224),
    'w': (255, 255, 255), 'y': (240, 196, 64), 'Y': (196, 144, 32), 'b': (64, 120, 200),
    'B': (32, 72, 128), 'r': (208, 48, 48), 'R': (128, 24, 24), 'n': (64, 160, 64),
    'N': (32, 100, 32), 'o': (196, 132, 72), 'O': (128, 80, 32),
}

TOOL_IMAGES = {
    'new': [
        "................",
        "...kkkkkkkk.....",
        "...kwwwwwwkk....",
        "...kwwwwwwkwk...",
        "...kwwwwwwkkkk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kwwwwwwwwwk..",
        "...kkkkkkkkkkk..",
        "................",
    ],
    'open': [
        "................",
        "................",
        "..kkkk..........",
        ".kyyyyk.........",
        ".kyyyyykkkkkk...",
        ".kyyyyyyyyyyk...",
        ".kyyyyyyyyyyk...",
        ".kyykkkkkkkkkkk.",
        ".kyykYYYYYYYYYk.",
        ".kykYYYYYYYYYk..",
        ".kykYYYYYYYYYk..",
        ".kkYYYYYYYYYk...",
        ".kkYYYYYYYYYk...",
        ".kkkkkkkkkkk....",
        "................",
        "................",
    ],
    'save': [
        "................",
        ".kkkkkkkkkkkkkk.",
        ".kBkwwwwwwwwkBk.",
        ".kBkwwwwwwwwkBk.",
        ".kBkwwwwwwwwkBk.",
        ".kBkwwwwwwwwkBk.",
        ".kBBkkkkkkkkBBk.",
        ".kBBBBBBBBBBBBk.",
        ".kBBBBBBBBBBBBk.",
        ".kBBkkkkkkkkBBk.",
        ".kBBklllGGlkBBk.",
        ".kBBklllGGlkBBk.",
        ".kBBklllGGlkBBk.",
        "..kBklllllllkBk.",
        "...kkkkkkkkkkkk.",
        "................",
    ],
    'extract': [
        "................",
        "..........n.....",
        ".........nnn....",
        "........nnnnn...",
        ".......nnnnnnn..",
        "..........n.....",
        "..kkkkkkk.n.....",
        ".kooooooooNk....",
        "kooooooooook....",
        "kkkkkkkkkkkkk...",
        "kooooOOooooook..",
        "kooooOOooooook..",
        "kooookkoooooook.",
        "koooooooooooook.",
        "kkkkkkkkkkkkkkk.",
        "................",
    ],
    'cut': [
        "................",
        "...k.......k....",
        "...k.......k....",
        "...kk.....kk....",
        "....k.....k.....",
        "....kk...kk.....",
        ".....k...k......",
        ".....kk.kk......",
        "......kgk.......",
        "......rkr.......",
        ".....rr.rr......",
        "...rrr...rrr....",
        "..r..r...r..r...",
        "..r..r...r..r...",
        "...rr.....rr....",
        "................",
    ],
    'copy': [
        "................",
        ".kkkkkkk........",
        ".kwwwwwkk.......",
        ".kwggwwkwk......",
        ".kwwwwwkkkkkkk..",
        ".kwgggkwwwwwwkk.",
        ".kwwwwkwggwwwkwk",
        ".kwgggkwwwwwwkkk",
        ".kwwwwkwgggggwwk",
        ".kwgggkwwwwwwwwk",
        ".kwwwwkwgggggwwk",
        ".kkkkkkwwwwwwwwk",
        "......kwgggggwwk",
        "......kwwwwwwwwk",
        "......kkkkkkkkkk",
        "................",
    ],
    'paste': [
        "................",
        ".....kkkkk......",
        "..kkkkgggkkkk...",
        ".kookgwwwgkook..",
        ".kookkkkkkkook..",
        ".kooooooooooook.",
        ".koooookkkkkkkkk",
        ".kooookwwwwwwwkk",
        ".kooookwgggggwkk",
        ".kooookwwwwwwwkk",
        ".kooookwgggggwkk",
        ".kooookwwwwwwwkk",
        ".kooookwgggwwwkk",
        ".kooookwwwwwwwkk",
        ".kkkkkkkkkkkkkkk",
        "................",
    ],
    'up': [
        "................",
        "................",
        "..kkkk..........",
        ".kyyyyk.........",
        ".kyyyyykkkkkkkk.",
        ".kyyyyyykyyyyyk.",
        ".kyyyyykkkyyyyk.",
        ".kyyyykkkkkyyyk.",
        ".kyyykkkkkkkyyk.",
        ".kyyyyykkkyyyyk.",
        ".kyyyyykkkyyyyk.",
        ".kyyyyykkkyyyyk.",
        ".kyyyyyyyyyyyyk.",
        ".kkkkkkkkkkkkkk.",
        "................",
        "................",
    ],
    'delete': [
        "................",
        "................",
        "..rr.......rr...",
        "..rRr.....rRr...",
        "...rRr...rRr....",
        "....rRr.rRr.....",
        ".....rRrRr......",
        "......rRr.......",
        ".....rRrRr......",
        "....rRr.rRr.....",
        "...rRr...rRr....",
        "..rRr.....rRr...",
        "..rr.......rr...",
        "................",
        "................",
        "................",
    ],
    'properties': [
        "................",
        "..kkkkkkkkkkk...",
        "..kwwwwwwwwwk...",
        "..kwbbwggggwk...",
        "..kwbbwwwwwwk...",
        "..kwwwwwwwwwk...",
        "..kwbbwggggwk...",
        "..kwbbwwwwwwk...",
        "..kwwwwwwwwwk...",
        "..kwbbwggggwk...",
        "..kwbbwwwwwwk...",
        "..kwwwwwwwwwk...",
        "..kwwwwwwkkkk...",
        "..kwwwwwwkwk....",
        "..kkkkkkkkk.....",
        "................",
    ],
    'tiles': [
        "................",
        ".kkkkkk.........",
        ".kbbbbk.ggggggg.",
        ".kbbbbk.........",
        ".kbbbbk.gggg....",
        ".kkkkkk.........",
        "................",
        "................",
        "................",
        ".kkkkkk.........",
        ".kyyyyk.ggggggg.",
        ".kyyyyk.........",
        ".kyyyyk.gggg....",
        ".kkkkkk.........",
        "................",
        "................",
    ],
    'icons': [
        "................",
        ".kkkkk....kkkkk.",
        ".kbbbk....kyyyk.",
        ".kbbbk....kyyyk.",
        ".kkkkk....kkkkk.",
        "................",
        ".ggggg....ggggg.",
        "................",
        "................",
        ".kkkkk....kkkkk.",
        ".kyyyk....kbbbk.",
        ".kyyyk....kbbbk.",
        ".kkkkk....kkkkk.",
        "................",
        ".ggggg....ggggg.",
        "................",
    ],
    'list': [
        "................",
        ".kkk.gggg.......",
        ".kbk............",
        ".kkk.gggggg.....",
        "................",
        ".kkk.ggggg......",
        ".kyk............",
        ".kkk.gggg.......",
        "................",
        ".kkk.gggggg.....",
        ".kbk............",
        ".kkk.ggg........",
        "................",
        ".kkk.ggggg......",
        ".kyk............",
        ".kkk.gggg.......",
    ],
    'details': [
        "................",
        "kkkkkkkkkkkkkkkk",
        "................",
        ".kk.ggggg.gg.ggg",
        ".kk.............",
        "................",
        ".kk.gggg..gg.ggg",
        ".kk.............",
        "................",
        ".kk.gggggggg.ggg",
        ".kk.............",
        "................",
        ".kk.ggg...gg.ggg",
        ".kk.............",
        "................",
        "................",
    ],
}

TOOLBAR_ORDER = ['new', 'open', 'save', 'extract', 'cut', 'copy', 'paste', 'up', 'delete',
                 'properties', 'tiles', 'icons', 'list', 'details']
VIEWBAR_ORDER = ['tiles', 'icons', 'list', 'details']


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header)
                  + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


def pixel_map_rows(name):
    rows = TOOL_IMAGES[name]
    assert len(rows) == 16 and all(len(r) == 16 for r in rows), name
    out = []
    for row in rows:
        line = []
        for ch in row:
            colour = PALETTE[ch]
            line.append((0, 0, 0, 0) if colour is None else colour + (255,))
        out.append(line)
    return out


def strip(names, scale=1):
    images = [pixel_map_rows(n) for n in names]
    rows = [sum((img[y] for img in images), []) for y in range(16)]
    return [[p for p in row for _ in range(scale)] for row in rows for _ in range(scale)]


STRIP_SCALES = (1, 2, 3)


def write_strip(folder, name, names):
    for scale in STRIP_SCALES:
        suffix = '' if scale == 1 else '@%dx' % scale
        write_png(os.path.join(folder, name + suffix + '.png'), 16 * scale * len(names),
                  16 * scale, strip(names, scale))


def inside(polygon, x, y):
    hit = False
    for (x1, y1), (x2, y2) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def draw(size, shapes, samples=4, background=(0, 0, 0, 0)):
    """shapes: (polygon in 0..1 units, rgba); later shapes cover earlier ones."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / size
                    y = (py + (sy + 0.5) / samples) / size
                    colour = background
                    for polygon, rgba in shapes:
                        if inside(polygon, x, y):
                            colour = rgba
                    for i in range(4):
                        acc[i] += colour[i] * (colour[3] / 255 if i < 3 else 1)
            n = samples * samples
            alpha = acc[3] / n
            if alpha == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(acc[i] / n * 255 / alpha) for i in range(3)) + (round(alpha),))
        rows.append(row)
    return rows


# An archive: a closed box seen from above at an angle, with a band around it.
BOX_OUTLINE = (64, 40, 16, 255)
BOX_SHAPES = [
    ([(0.5, 0.06), (0.95, 0.28), (0.95, 0.76), (0.5, 0.98), (0.05, 0.76), (0.05, 0.28)], BOX_OUTLINE),
    ([(0.5, 0.12), (0.88, 0.30), (0.5, 0.48), (0.12, 0.30)], (236, 184, 112, 255)),
    ([(0.10, 0.35), (0.47, 0.53), (0.47, 0.91), (0.10, 0.73)], (200, 136, 72, 255)),
    ([(0.53, 0.53), (0.90, 0.35), (0.90, 0.73), (0.53, 0.91)], (160, 100, 48, 255)),
    # the band across the lid and down the front
    ([(0.30, 0.21), (0.38, 0.17), (0.76, 0.36), (0.68, 0.40)], (72, 112, 184, 255)),
    ([(0.68, 0.44), (0.76, 0.40), (0.76, 0.80), (0.68, 0.84)], (48, 80, 144, 255)),
]


def watermark():
    """Pure black on pure white only: the list swaps both for its own colours."""
    width, height = 150, 160
    black, white = (0, 0, 0, 255), (255, 255, 255, 255)
    shapes = [[(x * 150 / 150, y * 160 / 160) for x, y in p] for p, _ in BOX_SHAPES[:4]]
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            x, y = (px + 0.5) / width, (py + 0.5) / height
            # the outline and the two front edges, thin lines of black
            hit = inside(shapes[0], x, y) and not any(inside(s, x, y) for s in shapes[1:])
            row.append(black if hit else white)
        rows.append(row)
    return width, height, rows


def write_svg(path, shapes, size=256):
    """The same shapes as a scalable image, for the icon theme."""
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
             % (size, size, size, size)]
    for polygon, (r, g, b, _) in shapes:
        points = ' '.join('%g,%g' % (round(x * size, 2), round(y * size, 2)) for x, y in polygon)
        lines.append('  <polygon points="%s" fill="#%02x%02x%02x"/>' % (points, r, g, b))
    lines.append('</svg>')
    with open(path, 'w') as f:
        f.write('\n'.join(lines) + '\n')


# The program icon in the sizes of the freedesktop icon theme layout, which
# the install puts under share/icons/hicolor.
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write_strip(here, 'toolbar', TOOLBAR_ORDER)
    write_strip(here, 'viewbar', VIEWBAR_ORDER)
    for size in ICON_SIZES:
        folder = os.path.join(here, 'hicolor', '%dx%d' % (size, size), 'apps')
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, 'boxmoor.png'), size, size, draw(size, BOX_SHAPES))
    folder = os.path.join(here, 'hicolor', 'scalable', 'apps')
    os.makedirs(folder, exist_ok=True)
    write_svg(os.path.join(folder, 'boxmoor.svg'), BOX_SHAPES)
    width, height, rows = watermark()
    write_png(os.path.join(here, 'watermark.png'), width, height, rows)


if __name__ == '__main__':
    main()
