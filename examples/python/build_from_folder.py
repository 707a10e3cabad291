#!/usr/bin/env python3
"""Builds an archive from a folder, each file at a level chosen by its extension.

    build_from_folder.py assets/ game.Arch00

Every file below the folder goes in under its path from there; the table below
says which extensions are stored as they are (already compressed, or streamed by
the game) and which are deflated harder.
"""
import os
import pathlib
import sys

import boxmoor

LEVELS = {".bik": 0, ".wav": 0, ".ogg": 0, ".png": 0, ".dds": 9, ".tex": 9}
DEFAULT_LEVEL = 6


def main(folder, target):
    root = pathlib.Path(folder)
    with boxmoor.Builder(download=True, crc=True) as builder:
        count = 0
        for path in sorted(root.rglob("*")):
            if path.is_file():
                inside = "\\" + "\\".join(path.relative_to(root).parts)
                builder.add_file(inside, path, level=LEVELS.get(path.suffix.lower(),
                                                                DEFAULT_LEVEL))
                count += 1
        builder.save(target, progress=lambda done, total: print(f"\r{done}%", end="",
                                                                 file=sys.stderr))
        print(file=sys.stderr)
    print(f"{target}: {count} files, {os.path.getsize(target):,} bytes")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
