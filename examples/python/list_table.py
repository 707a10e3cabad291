#!/usr/bin/env python3
"""Lists an archive's files as a table: path, size, stored size, ratio, level, CRC.

    list_table.py game.Arch00
"""
import sys

import boxmoor


def main(path):
    with boxmoor.open(path) as archive:
        entries = archive.entries()
        print(f"{path}: {len(entries)} files, GUID {archive.guid}, "
              f"download {archive.download}, crc {archive.crc}")
        width = max((len(e.path) for e in entries), default=4)
        print(f"{'path':<{width}}  {'size':>12}  {'stored':>12}  ratio  level  crc")
        for e in entries:
            ratio = f"{100 * e.stored_size / e.size:4.0f}%" if e.size else "    -"
            crc = f"{e.crc:08x}" if e.crc is not None else "-"
            print(f"{e.path:<{width}}  {e.size:>12,}  {e.stored_size:>12,}  {ratio}  "
                  f"{e.level:>5}  {crc}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
