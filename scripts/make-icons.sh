#!/usr/bin/env bash
# Draws the program's icons from its picture resources/artwork/tarvex.svg:
#   resources/tarvex.ico    Windows icon: 256, 128, 96, 72, 64, 48, 32, 24, 16 px
#                           in 32-bit colour with alpha, and 48, 32, 24, 16 px
#                           in 256 colours with a transparency mask
#   resources/icons/hicolor/NxN/apps/tarvex.png   Linux desktop icons
# The results are committed; run this again only when the picture changes.
# Needs rsvg-convert (librsvg2-bin), ImageMagick and python3; installs the
# first two when missing (as root).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
svg="$root/resources/artwork/tarvex.svg"

need=()
command -v rsvg-convert >/dev/null || need+=(librsvg2-bin)
command -v convert >/dev/null || need+=(imagemagick)
if [ "${#need[@]}" -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${need[@]}"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for size in 256 128 96 72 64 48 32 24 16; do
  rsvg-convert -w "$size" -h "$size" "$svg" -o "$work/rgba-$size.png"
  convert "$work/rgba-$size.png" -depth 8 "RGBA:$work/rgba-$size.raw"
done
for size in 48 32 24 16; do
  # 256 colours chosen for this picture; bottom-up 8-bit BMP with palette.
  convert "$work/rgba-$size.png" -background white -alpha remove -alpha off \
    -colors 256 -type Palette "BMP3:$work/pal-$size.bmp"
done

for size in 16 24 32 48 64 128 256; do
  dir="$root/resources/icons/hicolor/${size}x${size}/apps"
  mkdir -p "$dir"
  cp "$work/rgba-$size.png" "$dir/tarvex.png"
done

python3 - "$work" "$root/resources/tarvex.ico" <<'PY'
import struct, sys

work, out = sys.argv[1], sys.argv[2]

def rgba(size):
    return open(f"{work}/rgba-{size}.raw", "rb").read()

def and_mask(size, alpha_of):
    # 1 bit per pixel, 1 = transparent, rows bottom-up, padded to 4 bytes.
    stride = ((size + 31) // 32) * 4
    rows = []
    for y in reversed(range(size)):
        row = bytearray(stride)
        for x in range(size):
            if alpha_of(x, y) < 128:
                row[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(row))
    return b"".join(rows)

def info_header(size, bits, colors):
    return struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, colors, 0)

def dib32(size):
    px = rgba(size)
    alpha = lambda x, y: px[(y * size + x) * 4 + 3]
    rows = []
    for y in reversed(range(size)):
        row = bytearray()
        for x in range(size):
            r, g, b, a = px[(y * size + x) * 4:(y * size + x) * 4 + 4]
            row += bytes((b, g, r, a))
        rows.append(bytes(row))
    return info_header(size, 32, 0) + b"".join(rows) + and_mask(size, alpha)

def dib8(size):
    bmp = open(f"{work}/pal-{size}.bmp", "rb").read()
    offset = struct.unpack_from("<I", bmp, 10)[0]
    hsize, w, h, planes, bits = struct.unpack_from("<IiiHH", bmp, 14)
    colors = struct.unpack_from("<I", bmp, 46)[0] or 256
    assert bits == 8 and w == size and h == size, (bits, w, h)
    palette = bytearray(bmp[14 + hsize:14 + hsize + colors * 4])
    palette += bytes(4 * (256 - colors))
    stride = (size + 3) & ~3
    pixels = bmp[offset:offset + stride * size]  # already bottom-up
    px = rgba(size)
    alpha = lambda x, y: px[(y * size + x) * 4 + 3]
    return info_header(size, 8, 256) + bytes(palette) + pixels + and_mask(size, alpha)

images = []
png256 = open(f"{work}/rgba-256.png", "rb").read()  # the large one as PNG, as usual
images.append((256, 0, 32, png256))
for size in (128, 96, 72, 64, 48, 32, 24, 16):
    images.append((size, 0, 32, dib32(size)))
for size in (48, 32, 24, 16):
    images.append((size, 0, 8, dib8(size)))

head = struct.pack("<HHH", 0, 1, len(images))
offset = 6 + 16 * len(images)
entries, blobs = b"", b""
for size, colors, bits, data in images:
    entries += struct.pack("<BBBBHHII", size % 256, size % 256, colors, 0, 1, bits, len(data), offset)
    blobs += data
    offset += len(data)
open(out, "wb").write(head + entries + blobs)
PY
echo "icons written"
