#!/usr/bin/env python3
"""Extracts the files whose archive path matches a shell pattern, letters in any case.

    extract_matching.py game.Arch00 '*.dds' out/
    extract_matching.py game.Arch00 '\\data\\levels\\*' out/
"""
import fnmatch
import sys

import boxmoor


def main(path, pattern, folder):
    pattern = pattern.replace("/", "\\").lower()
    with boxmoor.open(path) as archive:
        chosen = [e.path for e in archive.entries()
                  if fnmatch.fnmatchcase(e.path.lower(), pattern)
                  or fnmatch.fnmatchcase(e.path.rsplit("\\", 1)[-1].lower(), pattern)]
        if not chosen:
            sys.exit(f"no file of {path} matches {pattern}")
        archive.extract(folder, paths=chosen,
                        progress=lambda done, total: print(f"\r{done}/{total}", end="",
                                                           file=sys.stderr))
        print(file=sys.stderr)
    print(f"{len(chosen)} files extracted into {folder}")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
