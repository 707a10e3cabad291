"""The examples of examples/python, run on the sample tree."""

import os
import pathlib
import subprocess
import sys

EXAMPLES = pathlib.Path(os.environ["BOXMOOR_SOURCE"]) / "examples" / "python"


def run(name, *arguments):
    return subprocess.run([sys.executable, str(EXAMPLES / name), *map(str, arguments)],
                          check=True, capture_output=True, text=True).stdout


def test_the_examples_build_list_and_extract(sample, tmp_path):
    archive = tmp_path / "folder.Arch00"
    run("build_from_folder.py", sample / "data", archive)
    table = run("list_table.py", archive)
    assert "\\textures\\grass.tex" in table and "\\levels\\bonus\\secret.txt" in table
    grass = next(line for line in table.splitlines() if "grass.tex" in line)
    assert grass.split()[-2] == "9"  # the level of its extension

    out = tmp_path / "out"
    assert run("extract_matching.py", archive, "*.TEX", out).startswith("2 files")
    extracted = sorted(p.relative_to(out).as_posix() for p in out.rglob("*") if p.is_file())
    assert extracted == ["textures/grass.tex", "textures/stone.tex"]
    assert (out / "textures/grass.tex").read_bytes() == \
        (sample / "data/textures/grass.tex").read_bytes()
