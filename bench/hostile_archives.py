#!/usr/bin/env python3
"""Writes the hostile archives bench/hostile times, byte by byte.

  hostile_archives.py nested <levels> <out>      one file below a chain of folders
  hostile_archives.py ladder <levels> <out>      a file at every level of a chain
  hostile_archives.py flat <count> sorted|reversed <out>
                                                 <count> empty files in the root
"""
import struct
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
    else:
        names = ["f%07d" % i for i in range(int(sys.argv[2]))]
        if sys.argv[3] == "reversed":
            names.reverse()
        folders = [("", names)]
        out = sys.argv[4]
    with open(out, "wb") as f:
        f.write(archive(folders))


main()
