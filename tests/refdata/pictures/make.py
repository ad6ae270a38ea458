#!/usr/bin/python3
# Makes the picture files of this folder and their expected pixels. Pictures
# come from Pillow (python3-pil) and ffmpeg; each NAME.rgba beside a picture
# holds its pixels as another decoder than the program's reads them (Pillow,
# or ffmpeg's rawvideo rgba output): width x height x 4 bytes, red, green,
# blue, alpha, rows from the top. Run it here: ./make.py
import subprocess
from PIL import Image

W, H = 37, 23


def scene(seed):
    img = Image.new("RGBA", (W, H))
    px = img.load()
    for y in range(H):
        for x in range(W):
            px[x, y] = ((x * 7 + seed * 40) % 256, (y * 11 + seed * 3) % 256, (x * y + seed) % 256,
                        255 if (x + y) % 5 else (x * 13) % 256)
    return img


def smooth():
    img = Image.new("RGB", (W * 2, H * 2))
    px = img.load()
    for y in range(H * 2):
        for x in range(W * 2):
            px[x, y] = (x * 3 + 20, y * 4 + 30, 200 - x - y)
    return img


def reference(name, img):
    with open(name + ".rgba", "wb") as f:
        f.write(img.convert("RGBA").tobytes())


def reference_ffmpeg(name):
    out = subprocess.run(["ffmpeg", "-v", "error", "-i", name, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgba",
                          "-"], check=True, capture_output=True).stdout
    with open(name + ".rgba", "wb") as f:
        f.write(out)


# A palette picture with a tRNS chunk: index 3 fully and index 5 half transparent.
pal = Image.new("P", (W, H))
pal.putpalette([v for i in range(16) for v in (i * 16, 255 - i * 16, (i * 40) % 256)])
pal.putdata([(x * 3 + y) % 16 for y in range(H) for x in range(W)])
pal.info["transparency"] = bytes([255, 255, 255, 0, 255, 128] + [255] * 10)
pal.save("palette_trns.png", transparency=pal.info["transparency"])
reference("palette_trns.png", Image.open("palette_trns.png"))

grey = Image.new("L", (W, H))
grey.putdata([(x * 7 + y * 5) % 256 for y in range(H) for x in range(W)])
grey.save("grey.png")
reference("grey.png", Image.open("grey.png"))

# 16-bit channels whose two bytes are equal (v = b x 257), so that every way of
# reducing them to 8 bits gives b (ffmpeg's own reduction dithers, so Pillow reads it).
src = scene(1)
with open("rgba16.raw", "wb") as f:
    for r, g, b, a in src.getdata():
        f.write(bytes([r, r, g, g, b, b, a, a]))
subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgba64le", "-s", f"{W}x{H}", "-i",
                "rgba16.raw", "-pix_fmt", "rgba64be", "rgba16.png"], check=True)
subprocess.run(["rm", "rgba16.raw"], check=True)
reference("rgba16.png", Image.open("rgba16.png"))

scene(2).convert("RGB").save("rgb24.bmp")
reference("rgb24.bmp", Image.open("rgb24.bmp"))

# Three frames; the first is the truth.
frames = [scene(s).convert("RGB").quantize(64) for s in (3, 4, 5)]
frames[0].save("animated.gif", save_all=True, append_images=frames[1:], duration=100, loop=0)
reference_ffmpeg("animated.gif")

scene(6).save("lossless.webp", lossless=True, exact=True)
reference_ffmpeg("lossless.webp")  # ffmpeg's own WebP decoder

smooth().save("baseline.jpg", quality=92)
reference_ffmpeg("baseline.jpg")  # ffmpeg's own JPEG decoder
smooth().save("progressive.jpg", quality=92, progressive=True)
reference_ffmpeg("progressive.jpg")
subprocess.run(["cp", "baseline.jpg", "jpeg_named.png"], check=True)

# Limits: the widest picture, one pixel wider, and more pixels than a picture may hold.
Image.new("L", (16384, 1), 9).save("wide_16384.png")
Image.new("L", (16385, 1), 9).save("wide_16385.png")
Image.new("L", (16384, 4097), 0).save("large_16384x4097.png", optimize=True)
Image.new("RGBA", (1, 1), (10, 20, 30, 40)).save("one.png")
