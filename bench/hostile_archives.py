#!/usr/bin/env python3
"""Writes the hostile archives bench/hostile times, byte by byte.

  hostile_archives.py nested <levels> <out>      one file below a chain of folders
  hostile_archives.py ladder <levels> <out>      a file at every level of a chain
  hostile_archives.py flat <count> sorted|reversed <out>
                                                 <count> empty files in the root
  hostile_archives.py samepath <records> <levels> <out>
                                                 <records> folder records naming one
                                                 path of <levels> levels, a file in the last
  hostile_archives.py suffixes <records> <levels> <out>
                                                 <records> folder records pointing at
                                                 every piece of one such path in turn
  hostile_archives.py shared <count> <MiB> <out>
                                                 <count> files of <MiB> zero bytes
                                                 each, all on one zlib stream
"""
import struct
import zlib
import sys


def archive(folders):
    """folders: list of (path, [file names]); every file is empty and stored."""
    strings = bytearray()
    offsets = {}

    def offset(text):
        if text not in offsets:
            offsets[text] = len(strings)
            data = text.encode("latin-1")
            strings.extend(data + b"\0" * (4 - len(data) % 4))
        return offsets[text]

    for path, files in folders:
        offset(path)
        for name in files:
            offset(name)
    file_count = sum(len(files) for _, files in folders)
    data_at = 48 + len(strings) + 32 * file_count + 16 * len(folders)
    out = bytearray(b"KVAR")
    out += struct.pack("<7I", 3, len(strings), len(folders), file_count, 0, 1, 1)
    out += b"\x42" * 16
    out += strings
    for _, files in folders:
        for name in files:
            out += struct.pack("<IQQQI", offset(name), data_at, 0, 0, 0)
    for path, files in folders:
        out += struct.pack("<IiiI", offset(path), -1, -1, len(files))
    return bytes(out)


def pointing(path, records, step):
    """Folder records naming path from offset 0, step, 2 step, ... in turn,
    the first record also holding one empty file "f"."""
    text = path.encode("latin-1")
    strings = text + b"\0" * (4 - len(text) % 4)
    name_at = len(strings)
    strings += b"f\0\0\0"
    starts = list(range(0, len(text), step))
    data_at = 48 + len(strings) + 32 + 16 * records
    out = bytearray(b"KVAR")
    out += struct.pack("<7I", 3, len(strings), records, 1, 0, 1, 1)
    out += b"\x42" * 16
    out += strings
    out += struct.pack("<IQQQI", name_at, data_at, 0, 0, 0)
    for i in range(records):
        out += struct.pack("<IiiI", starts[i % len(starts)], -1, -1, 1 if i == 0 else 0)
    return bytes(out)


def shared(count, mebibytes):
    packer = zlib.compressobj(9)
    piece = bytes(1 << 20)
    stream = b"".join(packer.compress(piece) for _ in range(mebibytes)) + packer.flush()
    names = ["f%d" % i for i in range(count)]
    strings = b"\0\0\0\0" + b"".join(n.encode() + b"\0" * (4 - len(n) % 4) for n in names)
    data_at = 48 + len(strings) + 32 * count + 16
    out = bytearray(b"KVAR")
    out += struct.pack("<7I", 3, len(strings), 1, count, 0, 1, 0)
    out += b"\x42" * 16
    out += strings
    at = 4
    for n in names:
        out += struct.pack("<IQQQI", at, data_at, len(stream), mebibytes << 20, 9)
        at += len(n) + 4 - len(n) % 4
    out += struct.pack("<IiiI", 0, -1, -1, count)
    return bytes(out) + stream


def chain(levels):
    return "\\".join(["d"] * levels)


def main():
    kind = sys.argv[1]
    if kind == "nested":
        folders = [(chain(int(sys.argv[2])), ["f"])]
        out = sys.argv[3]
    elif kind == "ladder":
        folders = [(chain(level), ["f"]) for level in range(int(sys.argv[2]) + 1)]
        out = sys.argv[3]
    elif kind == "shared":
        with open(sys.argv[4], "wb") as f:
            f.write(shared(int(sys.argv[2]), int(sys.argv[3])))
        return
    elif kind in ("samepath", "suffixes"):
        step = 2 if kind == "suffixes" else 1 << 30
        data = pointing(chain(int(sys.argv[3])), int(sys.argv[2]), step)
        with open(sys.argv[4], "wb") as f:
            f.write(data)
        return
    else:
        names = ["f%07d" % i for i in range(int(sys.argv[2]))]
        if sys.argv[3] == "reversed":
            names.reverse()
        folders = [("", names)]
        out = sys.argv[4]
    with open(out, "wb") as f:
        f.write(archive(folders))


main()
