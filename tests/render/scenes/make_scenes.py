# Writes the hardware renderer tests' own GPU scenes (sprites/ and polygons/),
# command streams for gpu-replay: python3 make_scenes.py in this folder.
import random
random.seed(12)
def pos(x, y): return ((y & 0xffff) << 16) | (x & 0xffff)
def tpage(x, y, depth, semi=0): return (x // 64) | ((y // 256) << 4) | (semi << 5) | (depth << 7)
def clut(cx, cy): return (cy << 6) | (cx // 16)
def uvc(u, v, cx=0, cy=0): return (clut(cx, cy) << 16) | (v << 8) | u
def uvp(u, v, page): return (page << 16) | (v << 8) | u
def col(r, g, b): return (b << 16) | (g << 8) | r
def rgb15(r, g, b, m=0): return (r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10) | (m << 15)
def w(*words): return "GP0 " + " ".join("%08x" % x for x in words)
def upload(x, y, width, height, pixels):
    words = []
    for i in range(0, len(pixels), 2):
        lo = pixels[i]; hi = pixels[i + 1] if i + 1 < len(pixels) else 0
        words.append(lo | (hi << 16))
    return w(0xa0000000, pos(x, y), (height << 16) | width, *words)

def header(title):
    return ["# " + title, "GP1 00000000", "GP1 08000001", "GP0 e3000000", "GP0 e407ffff", "GP0 e5000000", "GP0 e100000a",
            "GP1 03000000", w(0x02202020, pos(0, 0), (256 << 16) | 1008), w(0x02202020, pos(0, 256), (256 << 16) | 1008),
            w(0x02402040, pos(1008, 0), (512 << 16) | 16)]

def textures():
    out = ["# textures: 4-bit at (512,0) with a palette at (0,480), 8-bit at (576,0) with one at (0,481), 15-bit at (640,0)"]
    pal4 = [0] + [rgb15(random.randrange(256), random.randrange(256), random.randrange(256), m=(i % 5 == 0)) for i in range(1, 16)]
    pal4[7] = 0x8000
    out.append(upload(0, 480, 16, 1, pal4))
    pal8 = [rgb15(random.randrange(256), random.randrange(256), random.randrange(256), m=(i % 7 == 0)) for i in range(256)]
    pal8[3] = 0
    out.append(upload(0, 481, 256, 1, pal8))
    t4 = [random.randrange(65536) for _ in range(4 * 16)]
    out.append(upload(512, 0, 4, 16, t4))
    t8 = [random.randrange(65536) for _ in range(8 * 16)]
    out.append(upload(576, 0, 8, 16, t8))
    t15 = [rgb15(random.randrange(256), random.randrange(256), random.randrange(256), m=random.randrange(4) == 0) for _ in range(16 * 16)]
    t15[5] = 0
    out.append(upload(640, 0, 16, 16, t15))
    return out

# sprites: everything here is drawn exactly alike by both renderers.
s = header("sprites: sprites, flat rectangles, wrapping fills and copies, mask bits, a texture window, self-sampling")
s += textures()
s.append("# 4-bit and 8-bit sprites, raw and modulated")
s.append(w(0x65000000, pos(16, 300), uvc(0, 0, 0, 480), (16 << 16) | 16))
s.append(w(0x64808080, pos(40, 300), uvc(0, 0, 0, 480), (16 << 16) | 16))
s.append(w(0x64c06030, pos(64, 300), uvc(0, 0, 0, 480), (16 << 16) | 16))
s.append("GP0 e1000009")
s.append(w(0x65000000, pos(90, 300), uvc(0, 0, 0, 481), (16 << 16) | 16))
s.append(w(0x64ff40a0, pos(110, 300), uvc(0, 0, 0, 481), (16 << 16) | 16))
s.append("GP0 e100010a")
s.append(w(0x64808080, pos(130, 300), uvc(0, 0), (16 << 16) | 16))
s.append(w(0x7c777777, pos(150, 300), uvc(4, 4)))
s.append(w(0x74808080, pos(170, 300), uvc(2, 3)))
s.append("# flat rectangles of colours with low bits set")
for i, c in enumerate([col(7, 15, 23), col(255, 1, 129), col(128, 127, 8), col(250, 250, 6)]):
    s.append(w(0x60000000 | c, pos(200 + 20 * i, 300), (12 << 16) | 18))
s.append(w(0x68123456, pos(300, 300)))
s.append(w(0x70abcdef, pos(310, 300)))
s.append(w(0x78fedcba, pos(320, 300)))
s.append("# a texture window: mask 8 texels, offset 8")
s.append("GP0 e2000421")
s.append(w(0x64808080, pos(350, 300), uvc(0, 0), (32 << 16) | 32))
s.append("GP0 e2000000")
s.append("# x- and y-flipped sprites")
s.append("GP0 e100310a")
s.append(w(0x64808080, pos(400, 300), uvc(15, 15), (16 << 16) | 16))
s.append("GP0 e100010a")
s.append("# fills and copies that run past the right and bottom edges")
s.append(w(0x0200c0ff, pos(1008, 500), (24 << 16) | 32))
s.append(w(0x80000000, pos(1000, 496), pos(100, 400), (20 << 16) | 40))
s.append(w(0x80000000, pos(640, 0), pos(1016, 508), (8 << 16) | 16))
s.append("# mask bits: set, then opaque drawing that leaves masked pixels alone")
s.append("GP0 e6000001")
s.append(w(0x6000ff00, pos(500, 300), (16 << 16) | 16))
s.append("GP0 e6000002")
s.append(w(0x60ff0000, pos(508, 308), (16 << 16) | 16))
s.append(w(0x64808080, pos(496, 296), uvc(0, 0), (16 << 16) | 16))
s.append("GP0 e6000000")
s.append("# self-sampling: draw into a 15-bit page, then sample it")
s.append(w(0x6000ff80, pos(704, 0), (8 << 16) | 8))
s.append(w(0x60ff0080, pos(712, 8), (8 << 16) | 8))
s.append("GP0 e100010b")
s.append(w(0x64808080, pos(560, 300), uvc(0, 0), (16 << 16) | 16))
s.append("GP0 e100010a")
s.append("# a palette drawn over, then used")
s.append(w(0x600000ff, pos(4, 480), (1 << 16) | 4))
s.append("GP0 e1000008")
s.append(w(0x64808080, pos(600, 300), uvc(0, 0, 0, 480), (16 << 16) | 16))
open("sprites/commands.txt", "w").write("\n".join(s) + "\n")

# polygons: triangles, Gouraud shading and blending.
p = header("polygons: textured and Gouraud triangles and quads, the four blend modes")
p += textures()
p.append("# a 4-bit textured quad, magnified, modulated")
p.append(w(0x2c606060, pos(20, 300), uvc(0, 0, 0, 480), pos(84, 300), uvp(15, 0, tpage(512, 0, 0)), pos(20, 364), uvp(0, 15, 0), pos(84, 364), uvp(15, 15, 0)))
p.append("# an 8-bit Gouraud textured triangle")
p.append(w(0x34ff0000, pos(100, 300), uvc(0, 0, 0, 481), 0x0000ff00, pos(180, 310), uvp(15, 0, tpage(576, 0, 1)), 0x000000ff, pos(120, 380), uvp(0, 15, 0)))
p.append("# a 15-bit raw textured quad")
p.append(w(0x2d000000, pos(200, 300), uvc(0, 0), pos(264, 300), uvp(16, 0, tpage(640, 0, 2)), pos(200, 364), uvp(0, 16, 0), pos(264, 364), uvp(16, 16, 0)))
p.append("# Gouraud quads and triangles")
p.append(w(0x38ff0000, pos(300, 300), 0x0000ff00, pos(380, 300), 0x000000ff, pos(300, 380), 0x00ffffff, pos(380, 380)))
p.append(w(0x30102030, pos(400, 300), 0x00f0e0d0, pos(470, 330), 0x00808080, pos(410, 390)))
p.append("# the four blend modes: flat, Gouraud and textured over a grey and a coloured background")
for mode in range(4):
    y = 400 + mode * 24
    p.append("GP0 e1%06x" % ((mode << 5) | tpage(512, 0, 0)))
    p.append(w(0x62c04020, pos(20, y), (20 << 16) | 60))
    p.append(w(0x22208040, pos(90, y), pos(150, y), pos(100, y + 20)))
    p.append(w(0x3aff0000, pos(160, y), 0x0000ff00, pos(220, y), 0x000000ff, pos(160, y + 20), 0x00ffffff, pos(220, y + 20)))
    p.append(w(0x2e808080, pos(230, y), uvc(0, 0, 0, 480), pos(262, y), uvp(15, 0, tpage(512, 0, 0, mode)), pos(230, y + 20), uvp(0, 15, 0), pos(262, y + 20), uvp(15, 15, 0)))
    p.append(w(0x66808080, pos(270, y), uvc(0, 0, 0, 480), (16 << 16) | 16))
open("polygons/commands.txt", "w").write("\n".join(p) + "\n")
