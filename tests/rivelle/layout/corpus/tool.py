#!/usr/bin/env python3
"""The recorded pictures of corpus_test.cpp.

  tool.py merge        keeps in any/ one copy of each picture that wine8/ and wine10/ hold
                       alike, and leaves in wine8/ and wine10/ only those that differ
  tool.py png FILE...  writes FILE.png beside each picture (to look at one)
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def decode(path):
    data = open(path, 'rb').read()
    assert data[:4] == b'RVL1', path
    width, height = struct.unpack_from('<II', data, 4)
    pixels = bytearray()
    at = 12
    while at < len(data):
        run = shift = 0
        while True:
            byte = data[at]
            at += 1
            run |= (byte & 0x7F) << shift
            shift += 7
            if not byte & 0x80:
                break
        blue, green, red = data[at:at + 3]
        at += 3
        pixels += bytes((red, green, blue)) * run
    assert len(pixels) == width * height * 3, path
    return width, height, bytes(pixels)


def png(path):
    width, height, pixels = decode(path)
    rows = b''.join(b'\0' + pixels[y * width * 3:(y + 1) * width * 3] for y in range(height))

    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body +
                struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path + '.png', 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n')
        out.write(chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b'IDAT', zlib.compress(rows, 9)))
        out.write(chunk(b'IEND', b''))


def merge():
    eight, ten, any_ = (os.path.join(HERE, name) for name in ('wine8', 'wine10', 'any'))
    os.makedirs(any_, exist_ok=True)
    for name in sorted(os.listdir(eight)):
        first, second = os.path.join(eight, name), os.path.join(ten, name)
        if os.path.exists(second) and open(first, 'rb').read() == open(second, 'rb').read():
            os.replace(first, os.path.join(any_, name))
            os.remove(second)
    for folder in (eight, ten, any_):
        if not os.listdir(folder):
            os.rmdir(folder)


if __name__ == '__main__':
    if sys.argv[1:2] == ['merge']:
        merge()
    elif sys.argv[1:2] == ['png']:
        for path in sys.argv[2:]:
            png(path)
    else:
        sys.exit(__doc__)
