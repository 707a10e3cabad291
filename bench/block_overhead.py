#!/usr/bin/env python3
"""How much larger a file's entry in an archive is than one zlib stream of
the file at the same level (window bits 15, memory level 8, as the engine
deflates): bench/block_overhead.py ARCHIVE FILE LEVEL."""
import struct
import sys
import zlib


def stored_size(archive, size):
    with open(archive, "rb") as f:
        header = f.read(48)
        strings, folders, files = struct.unpack_from("<III", header, 8)
        f.seek(48 + strings)
        table = f.read(32 * files)
    for i in range(files):
        stored, content = struct.unpack_from("<QQ", table, 32 * i + 12)
        if content == size:
            return stored
    raise SystemExit(f"{archive}: no entry of {size} bytes")


def plain_size(path, level):
    deflate = zlib.compressobj(level, zlib.DEFLATED, 15, 8, zlib.Z_DEFAULT_STRATEGY)
    total = 0
    with open(path, "rb") as f:
        while piece := f.read(1 << 20):
            total += len(deflate.compress(piece))
    return total + len(deflate.flush())


def main():
    archive, path, level = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with open(path, "rb") as f:
        size = f.seek(0, 2)
    entry = stored_size(archive, size)
    plain = plain_size(path, level)
    print(f"entry {entry} bytes, one stream {plain} bytes: {100 * (entry - plain) / plain:+.4f} %")


if __name__ == "__main__":
    main()
