# Draws the menu pictures of the delivered data set (data/Ico): 16x16 PNG,
# RGBA, point by point, with nothing but the standard library.
#     python3 data/IcoSource/draw_icons.py data/Ico
import struct, zlib, sys, os

W = H = 16

class Canvas:
    def __init__(self):
        self.p = [[(0, 0, 0, 0)] * W for _ in range(H)]
    def px(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.p[y][x] = c if len(c) == 4 else c + (255,)
    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.px(x, y, c)
    def box(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.px(x, y0, c); self.px(x, y1, c)
        for y in range(y0, y1 + 1):
            self.px(x0, y, c); self.px(x1, y, c)
    def disc(self, cx, cy, r, c):
        for y in range(H):
            for x in range(W):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.px(x, y, c)
    def png(self):
        raw = b''.join(b'\0' + b''.join(struct.pack('4B', *c) for c in row) for row in self.p)
        def chunk(t, d):
            return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 6, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))

INK = (40, 40, 40); PAPER = (255, 255, 255); BLUE = (40, 90, 180); GREEN = (30, 130, 60)
RED = (190, 40, 40); GOLD = (210, 160, 30); GREY = (150, 150, 150); LIGHT = (215, 225, 240)

def register():
    c = Canvas(); c.fill(2, 1, 13, 14, PAPER); c.box(2, 1, 13, 14, INK)
    for y in (4, 7, 10):
        c.fill(4, y, 11, y, BLUE)
    c.fill(4, 12, 8, 12, GREY)
    return c

def budget():
    c = Canvas(); c.fill(1, 13, 14, 14, INK)
    for x in (3, 6, 9, 12):
        c.fill(x, 6, x, 12, GREY)
    c.fill(1, 5, 14, 5, INK)
    for i in range(4):
        c.fill(7 - i * 2, 1 + i, 8 + i * 2, 1 + i, INK)
    return c

def chart():
    c = Canvas(); c.fill(1, 1, 1, 14, INK); c.fill(1, 14, 14, 14, INK)
    c.fill(3, 9, 5, 13, BLUE); c.fill(7, 5, 9, 13, GREEN); c.fill(11, 2, 13, 13, RED)
    return c

def calendar():
    c = Canvas(); c.fill(1, 3, 14, 14, PAPER); c.box(1, 3, 14, 14, INK); c.fill(2, 4, 13, 6, RED)
    c.fill(4, 1, 4, 4, INK); c.fill(11, 1, 11, 4, INK)
    for y in (8, 11):
        for x in (3, 6, 9, 12):
            c.fill(x, y, x + 1, y + 1, GREY)
    c.fill(9, 11, 10, 12, BLUE)
    return c

def coins():
    c = Canvas()
    for i, y in enumerate((12, 9, 6)):
        c.fill(3, y, 12, y + 2, GOLD); c.fill(3, y + 2, 12, y + 2, (150, 110, 20))
    c.disc(11.5, 4.5, 3.2, GOLD); c.fill(11, 3, 12, 6, (150, 110, 20))
    return c

def workbook():
    c = Canvas(); c.fill(1, 1, 14, 14, PAPER); c.box(1, 1, 14, 14, GREEN); c.fill(2, 2, 13, 4, GREEN)
    for x in (5, 10):
        c.fill(x, 5, x, 13, GREEN)
    for y in (8, 11):
        c.fill(2, y, 13, y, GREEN)
    return c

def printer():
    c = Canvas(); c.fill(4, 1, 11, 5, PAPER); c.box(4, 1, 11, 5, INK)
    c.fill(1, 6, 14, 11, GREY); c.box(1, 6, 14, 11, INK); c.px(12, 8, GREEN)
    c.fill(4, 10, 11, 14, PAPER); c.box(4, 10, 11, 14, INK); c.fill(6, 12, 9, 12, GREY)
    return c

def calculator():
    c = Canvas(); c.fill(3, 1, 12, 14, GREY); c.box(3, 1, 12, 14, INK); c.fill(5, 3, 10, 5, LIGHT)
    for y in (7, 10):
        for x in (5, 8):
            c.fill(x, y, x + 1, y + 1, PAPER)
    c.fill(11 - 1, 12, 11 - 1, 12, RED); c.fill(5, 12, 9, 13, PAPER)
    return c

out = sys.argv[1]
for name, draw in [('reestr', register), ('budget', budget), ('chart', chart), ('calendar', calendar),
                   ('coins', coins), ('workbook', workbook), ('printer', printer), ('calculator', calculator)]:
    with open(os.path.join(out, name + '.png'), 'wb') as f:
        f.write(draw().png())
