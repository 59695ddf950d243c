#!/usr/bin/env python3
# Makes the JPEG XR pictures the renderer's tests decode (jxr-*.jxr), 16 x 8 pixels of one
# colour each, with jxrlib's encoder (Debian package libjxr-tools), losslessly:
#   jxr-rgb.jxr    24-bit RGB 200,30,60           jxr-rgb48.jxr  48-bit RGB, the same colour
#   jxr-gray.jxr   8-bit gray 90                  jxr-rgbf.jxr   float RGB 0.5 (linear light)
#   jxr-rgba.jxr   8-bit BGRA 0,0,255 alpha 128   jxr-rgbaf.jxr  float RGBA 0,0,1 alpha 0.5
# Run it in this folder; it writes its inputs into a temporary folder.
import os, struct, subprocess, tempfile

W, H = 16, 8

def tiff(path, spp, bps, fmt, pixel, alpha=False):
    data = pixel * (W * H)
    ifd = 8 + len(data)
    count = 12 if alpha else 11
    arrays = ifd + 2 + count * 12 + 4
    bps_arr = struct.pack('<%dH' % spp, *([bps] * spp))
    fmt_arr = struct.pack('<%dH' % spp, *([fmt] * spp))
    entries = [(256, 4, 1, W), (257, 4, 1, H), (258, 3, spp, arrays), (259, 3, 1, 1),
               (262, 3, 1, 2), (273, 4, 1, 8), (277, 3, 1, spp), (278, 4, 1, H),
               (279, 4, 1, len(data)), (284, 3, 1, 1), (339, 3, spp, arrays + len(bps_arr))]
    if alpha:
        entries.append((338, 3, 1, 2))  # unassociated alpha
    out = b'II*\0' + struct.pack('<I', ifd) + data + struct.pack('<H', count)
    for tag, kind, n, value in sorted(entries):
        if kind == 3 and n == 1:
            out += struct.pack('<HHIHH', tag, kind, n, value, 0)
        else:
            out += struct.pack('<HHII', tag, kind, n, value)
    out += struct.pack('<I', 0) + bps_arr + fmt_arr
    open(path, 'wb').write(out)

def pnm(path, magic, maxval, pixel):
    open(path, 'wb').write(b'%s\n%d %d\n%d\n' % (magic, W, H, maxval) + pixel * (W * H))

with tempfile.TemporaryDirectory() as tmp:
    def at(name):
        return os.path.join(tmp, name)
    pnm(at('rgb.pnm'), b'P6', 255, bytes([200, 30, 60]))
    # jxrlib reads 16-bit PNM samples little-endian.
    pnm(at('rgb16.pnm'), b'P6', 65535, bytes([0, 0xC8, 0, 0x1E, 0, 0x3C]))
    pnm(at('gray.pnm'), b'P5', 255, bytes([90]))
    tiff(at('rgbf.tif'), 3, 32, 3, struct.pack('<3f', 0.5, 0.5, 0.5))
    tiff(at('rgba.tif'), 4, 8, 1, bytes([0, 0, 255, 128]), alpha=True)
    tiff(at('rgbaf.tif'), 4, 32, 3, struct.pack('<4f', 0.0, 0.0, 1.0, 0.5), alpha=True)
    for source, name, pixel_format in [('rgb.pnm', 'rgb', 9), ('rgb16.pnm', 'rgb48', 10),
                                       ('gray.pnm', 'gray', 2), ('rgbf.tif', 'rgbf', 15),
                                       ('rgba.tif', 'rgba', 22), ('rgbaf.tif', 'rgbaf', 28)]:
        subprocess.run(['JxrEncApp', '-i', at(source), '-o', 'jxr-%s.jxr' % name,
                        '-c', str(pixel_format), '-q', '1'], check=True,
                       stdout=subprocess.DEVNULL)
