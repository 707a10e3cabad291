#!/usr/bin/env python3
"""Deflates every file under the given paths with zlib alone, with the engine's
settings (level 6, window bits 15, memory level 8, 64 KiB pieces), writing
nothing: the floor for any packer built on the same zlib."""
import os
import sys
import zlib


def files_under(path):
    if os.path.isfile(path):
        yield path
        return
    for folder, _, names in os.walk(path):
        for name in names:
            yield os.path.join(folder, name)


def main():
    level = int(sys.argv[1])
    produced = 0
    for path in sys.argv[2:]:
        for name in files_under(path):
            stream = zlib.compressobj(level, zlib.DEFLATED, 15, 8)
            with open(name, 'rb') as source:
                while piece := source.read(65536):
                    produced += len(stream.compress(piece))
            produced += len(stream.flush())
    print(produced)


if __name__ == '__main__':
    main()
