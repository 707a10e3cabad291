import os
import random
import threading
import uuid

import pytest

import boxmoor
from conftest import batch_extract

SAMPLE_GUID = uuid.UUID("6f1c2b3a-4d5e-4f60-8a7b-9c0d1e2f3a4b")


def disk_path(tree, entry):
    return tree.joinpath(*entry.path.lstrip("\\").split("\\"))


def test_an_archive_of_build_mode_lists_and_reads_as_its_disk_files(sample):
    with boxmoor.open(sample / "sample.Arch00") as archive:
        assert (archive.retail, archive.download, archive.crc) == (False, False, True)
        assert archive.guid == SAMPLE_GUID
        entries = archive.entries()
        files = [e for e in entries if not e.path.startswith("\\CRC\\")]
        assert sorted(e.path for e in files) == sorted([
            "\\readme.txt", "\\data\\levels\\level1.txt", "\\data\\levels\\level2.txt",
            "\\data\\levels\\bonus\\secret.txt", "\\data\\textures\\grass.tex",
            "\\data\\textures\\stone.tex", "\\sounds\\wind.wav"])
        for entry in files:
            content = disk_path(sample, entry).read_bytes()
            assert entry.size == len(content)
            assert entry.crc is not None
            assert archive.read(entry.path) == content
            assert archive.read(entry.path.upper().replace("\\", "/")) == content
            with archive.stream(entry.path) as stream:
                pieces = iter(lambda: stream.read(7), b"")
                assert b"".join(pieces) == content
        levels = {e.path: e.level for e in files}
        assert levels["\\data\\textures\\grass.tex"] == 9
        assert levels["\\sounds\\wind.wav"] == 0
        assert levels["\\readme.txt"] == 6


def test_the_builder_makes_the_bytes_of_build_mode(sample, tmp_path):
    with boxmoor.open(sample / "sample.Arch00") as made:
        entries = [e for e in made.entries() if not e.path.startswith("\\CRC\\")]
    builder = boxmoor.Builder(guid=SAMPLE_GUID, download=False, crc=True)
    for entry in entries:
        builder.add_file(entry.path, disk_path(sample, entry), level=entry.level)
    builder.save(tmp_path / "again.Arch00")
    builder.close()
    assert (tmp_path / "again.Arch00").read_bytes() == (sample / "sample.Arch00").read_bytes()


def test_what_the_builder_writes_batch_extract_gives_back_byte_for_byte(program, tmp_path):
    rng = random.Random(5)
    contents = {
        "\\empty": (b"", 0),
        "\\one": (b"x", 9),
        "\\data\\random.bin": (rng.randbytes(200_000), 1),
        "\\data\\Text\\big.txt": (b"the quick brown fox\n" * 150_000, 6),
        "\\data\\text\\stored.txt": (b"stored as is\n" * 10_000, 0),
        "\\caf\u00e9.dat": (bytes(range(256)) * 40, 3),
    }
    seen = []
    with boxmoor.Builder(download=True, crc=True) as builder:
        for path, (data, level) in contents.items():
            builder.add_bytes(path, data, level=level)
        builder.save(tmp_path / "built.Arch00", progress=lambda done, total: seen.append(done))
    assert seen[-1] == 100
    out = tmp_path / "out"
    batch_extract(program, tmp_path / "built.Arch00", out)
    for path, (data, _) in contents.items():
        # Names that differ only in capitals share one folder, as first spelled.
        relative = path.lstrip("\\").replace("\\text\\", "\\Text\\").split("\\")
        assert out.joinpath(*relative).read_bytes() == data, path
    with boxmoor.open(tmp_path / "built.Arch00") as archive:
        assert {e.path: e.level for e in archive.entries()}["\\data\\random.bin"] == 1


def test_extraction_takes_all_files_or_the_ones_named(sample, tmp_path):
    with boxmoor.open(sample / "sample.Arch00") as archive:
        archive.extract(tmp_path / "all")
        texts = [e.path for e in archive.entries() if e.path.endswith(".txt")]
        calls = []
        archive.extract(tmp_path / "some", paths=texts, progress=lambda d, t: calls.append((d, t)))
    for entry_path in ["readme.txt", "sounds/wind.wav", "data/textures/grass.tex"]:
        assert (tmp_path / "all" / entry_path).read_bytes() == (sample / entry_path).read_bytes()
    extracted = sorted(str(p.relative_to(tmp_path / "some")) for p in
                       (tmp_path / "some").rglob("*") if p.is_file())
    assert extracted == sorted(t.lstrip("\\").replace("\\", "/") for t in texts)
    assert calls[-1] == (len(texts), len(texts))


@pytest.mark.parametrize("make, code, words", [
    (lambda tmp: boxmoor.open(tmp / "missing.Arch00"), boxmoor.E_INVALIDARG,
     "missing.Arch00"),
    (lambda tmp: boxmoor.open(tmp / "text.Arch00"), boxmoor.E_FAIL, "not an archive"),
    (lambda tmp: boxmoor.open(tmp), boxmoor.E_INVALIDARG, "folder"),
    (lambda tmp: boxmoor.Builder().add_bytes("\\a", b"1", level=10),
     boxmoor.E_INVALIDARG, "level 10"),
    (lambda tmp: boxmoor.Builder().add_file("\\a", tmp / "missing"), boxmoor.E_INVALIDARG,
     "No such file"),
    (lambda tmp: boxmoor.Builder().add_bytes("no-separator", b"1"), boxmoor.E_INVALIDARG,
     "no-separator"),
])
def test_failures_raise_errors_with_the_code_and_the_reason(tmp_path, make, code, words):
    (tmp_path / "text.Arch00").write_bytes(b"not an archive at all, far longer than a header " * 2)
    with pytest.raises(boxmoor.Error) as raised:
        make(tmp_path)
    assert raised.value.code == code
    assert words in raised.value.message


def test_reading_errors_and_closed_archives(sample):
    archive = boxmoor.open(sample / "sample.Arch00")
    assert archive.find("\\nothing") is None
    with pytest.raises(boxmoor.Error) as raised:
        archive.read("\\nothing")
    assert "\\nothing" in raised.value.message
    stream = archive.stream("\\readme.txt")
    archive.close()
    with pytest.raises(ValueError):
        archive.read("\\readme.txt")
    # A stream outlives its archive.
    assert stream.read() == (sample / "readme.txt").read_bytes()
    stream.close()
    with pytest.raises(ValueError):
        stream.read(1)


def test_a_save_stops_when_progress_says_so_or_raises(tmp_path):
    builder = boxmoor.Builder()
    builder.add_bytes("\\a", os.urandom(100_000), level=9)
    with pytest.raises(boxmoor.Error) as raised:
        builder.save(tmp_path / "a.Arch00", progress=lambda done, total: done > 5)
    assert raised.value.code == boxmoor.E_ABORT
    assert not (tmp_path / "a.Arch00").exists()

    def fails(done, total):
        raise KeyError("from the callback")

    with pytest.raises(KeyError):
        builder.save(tmp_path / "a.Arch00", progress=fails)
    assert not (tmp_path / "a.Arch00").exists()
    builder.save(tmp_path / "a.Arch00")
    assert boxmoor.open(tmp_path / "a.Arch00").entries()[0].path == "\\a"


def test_threads_read_one_shared_archive_and_archives_of_their_own(tmp_path):
    rng = random.Random(9)
    contents = {f"\\f{i}.bin": rng.randbytes(50_000 + i) * 3 for i in range(12)}
    with boxmoor.Builder() as builder:
        for i, (path, data) in enumerate(contents.items()):
            builder.add_bytes(path, data, level=i % 10)
        builder.save(tmp_path / "t.Arch00")
    shared = boxmoor.open(tmp_path / "t.Arch00")
    wrong = []

    def read_all(archive):
        for path, data in contents.items():
            if archive.read(path) != data:
                wrong.append(path)
            with archive.stream(path) as stream:
                if stream.read() != data:
                    wrong.append(path)

    threads = [threading.Thread(target=read_all, args=(shared,)) for _ in range(4)]
    threads += [threading.Thread(target=lambda: read_all(boxmoor.open(tmp_path / "t.Arch00")))
                for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert wrong == []
