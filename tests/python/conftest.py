"""Fixtures of the module's tests: the program, the library and the sample tree
come from the build (ctest passes their paths)."""

import os
import pathlib
import shutil
import subprocess

import pytest


@pytest.fixture(scope="session")
def program():
    return os.environ["BOXMOOR_PROGRAM"]


@pytest.fixture
def sample(tmp_path, program):
    """The sample tree and the archive build mode makes of it."""
    tree = tmp_path / "sample"
    shutil.copytree(pathlib.Path(os.environ["BOXMOOR_SOURCE"]) / "examples" / "sample", tree)
    subprocess.run([program, "-Silent", "-Config", str(tree / "sample.Arch00s")], check=True)
    return tree


def batch_extract(program, archive, folder):
    subprocess.run([program, "-Silent", "-Decompress", str(folder), str(archive)], check=True)
