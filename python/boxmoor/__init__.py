"""Read and build VORN resource archives (.Arch00).

A thin layer over libboxmoor, the program's own engine as a C library:

    import boxmoor
    with boxmoor.open("game.Arch00") as a:
        for e in a.entries():                  # path, size, stored_size, level, crc
            print(e.path, e.size)
        data = a.read("\\\\data\\\\levels\\\\level1.txt")
        with a.stream("\\\\videos\\\\intro.bik") as f:
            head = f.read(65536)
        a.extract("out/", paths=None)          # all, or the given ones

    b = boxmoor.Builder(guid=None, download=True, crc=True)
    b.add_file("\\\\data\\\\x.txt", "x.txt", level=6)
    b.add_bytes("\\\\y.bin", b"...", level=0)
    b.save("new.Arch00", progress=lambda done, total: None)

Archive paths begin with a backslash (or slash) and compare letters without
regard to case. Every failure raises boxmoor.Error with the library's result
code and a message naming the file and the reason. The library runs without
the interpreter lock, so threads read in parallel; one Archive may be shared
between threads (its calls take turns), and each stream reads on its own.
"""

from __future__ import annotations

import ctypes
import io
import os
import threading
import uuid
from typing import Callable, Iterable, List, NamedTuple, Optional, Sequence, Union

from boxmoor import _native
from boxmoor._native import (E_ABORT, E_FAIL, E_INVALIDARG, E_OUTOFMEMORY, E_POINTER,
                             E_UNEXPECTED)

__all__ = ["Archive", "Builder", "Entry", "EntryStream", "Error", "open", "API_VERSION",
           "E_ABORT", "E_FAIL", "E_INVALIDARG", "E_OUTOFMEMORY", "E_POINTER", "E_UNEXPECTED"]

API_VERSION = 1

PathLike = Union[str, "os.PathLike[str]"]
Progress = Callable[[int, int], Optional[bool]]


class Error(Exception):
    """A failure of the library: `code` is its result code (negative), `message` its text."""

    def __init__(self, code: int, message: str):
        super().__init__(f"{message} (0x{code & 0xFFFFFFFF:08X})")
        self.code = code
        self.message = message


class Entry(NamedTuple):
    """One file of an archive, as its tables list it."""

    path: str
    """The archive path, with its leading backslash."""
    size: int
    """The content size in bytes."""
    stored_size: int
    """The bytes it takes in the archive file."""
    level: int
    """0 stored as is, 1 to 9 compressed at that zlib level."""
    crc: Optional[int]
    """The CRC the archive's CRC data file lists for it, or None when it lists none."""


def _encode(path: PathLike) -> bytes:
    return os.fsencode(path)


def _check(result: int, error: Callable[[], bytes]) -> None:
    if result < 0:
        raise Error(result, error().decode("utf-8", "surrogateescape"))


class _Callback:
    """A progress callable as the library calls it: a true answer cancels, and
    an exception inside it cancels and is raised again after the call."""

    def __init__(self, progress: Optional[Progress]):
        self.raised: Optional[BaseException] = None
        self.native = _native.PROGRESS(self._call) if progress else _native.PROGRESS()
        self._progress = progress

    def _call(self, _user, done, total):
        try:
            return 1 if self._progress(done, total) else 0
        except BaseException as exc:  # noqa: B902 - raised again by reraise()
            self.raised = exc
            return 1

    def reraise(self) -> None:
        if self.raised is not None:
            raise self.raised


class EntryStream(io.RawIOBase):
    """A file's content read in pieces, inflated as it goes; memory stays small
    whatever the file's size. Made by Archive.stream()."""

    def __init__(self, lib, handle, name: str):
        super().__init__()
        self._lib = lib
        self._handle = handle
        self.name = name

    def readable(self) -> bool:
        return True

    def readinto(self, buffer) -> int:
        if self.closed:
            raise ValueError("read from a closed stream")
        view = memoryview(buffer).cast("B")
        if len(view) == 0:
            return 0
        target = (ctypes.c_char * len(view)).from_buffer(view)
        count = ctypes.c_size_t(0)
        result = self._lib.boxmoor_stream_read(self._handle, target, len(view), ctypes.byref(count))
        _check(result, lambda: self._lib.boxmoor_stream_error(self._handle))
        return count.value

    def close(self) -> None:
        if not self.closed and self._handle:
            self._lib.boxmoor_stream_free(self._handle)
            self._handle = None
        super().close()


class Archive:
    """An archive file open for reading. Use open() or Archive(path); close it,
    or use it as a context manager."""

    def __init__(self, path: PathLike):
        self._lib = _native.library()
        self._lock = threading.Lock()
        self._handle = self._lib.boxmoor_archive_new()
        if not self._handle:
            raise MemoryError("no memory for an archive handle")
        self.path = os.fspath(path)
        self._call(self._lib.boxmoor_archive_open, _encode(path))
        info = _native.Info()
        self._call(self._lib.boxmoor_archive_info, ctypes.byref(info))
        self.retail: bool = bool(info.retail)
        """The header's Retail flag."""
        self.download: bool = bool(info.download)
        """The header's Download flag."""
        self.crc: bool = bool(info.crc)
        """The header's CRC flag."""
        self.guid: uuid.UUID = uuid.UUID(bytes_le=bytes(info.guid))
        """The archive's GUID."""
        self._entries = [self._entry(i) for i in range(info.entry_count)]

    def _call(self, function, *arguments) -> int:
        if not self._handle:
            raise ValueError("the archive is closed")
        result = function(self._handle, *arguments)
        _check(result, lambda: self._lib.boxmoor_archive_error(self._handle))
        return result

    def _entry(self, index: int) -> Entry:
        raw = _native.EntryRecord()
        self._call(self._lib.boxmoor_archive_entry, index, ctypes.byref(raw))
        return Entry(raw.path.decode("utf-8", "surrogateescape"), raw.size, raw.stored_size,
                     raw.level, raw.crc if raw.has_crc else None)

    def entries(self) -> List[Entry]:
        """Every file, in the order of the archive's file table."""
        return list(self._entries)

    def _index(self, path: str) -> int:
        index = ctypes.c_size_t(0)
        self._call(self._lib.boxmoor_archive_find, _encode(path), ctypes.byref(index))
        return index.value

    def find(self, path: str) -> Optional[Entry]:
        """The file at an archive path (letters in any case), or None."""
        with self._lock:
            try:
                return self._entries[self._index(path)]
            except Error as error:
                if error.code == E_FAIL:
                    return None
                raise

    def read(self, path: str) -> bytes:
        """A file's whole content."""
        with self._lock:
            size = self._entries[self._index(path)].size
            content = bytearray(size)
            target = (ctypes.c_char * size).from_buffer(content) if size else None
            count = ctypes.c_size_t(0)
            self._call(self._lib.boxmoor_archive_read, _encode(path), target, size,
                       ctypes.byref(count))
        return bytes(content)

    def stream(self, path: str) -> EntryStream:
        """A file's content as a binary stream to read in pieces."""
        handle = ctypes.c_void_p()
        with self._lock:
            self._call(self._lib.boxmoor_stream_open, _encode(path), ctypes.byref(handle))
        return EntryStream(self._lib, handle, path)

    def extract(self, folder: PathLike, paths: Optional[Iterable[str]] = None,
                progress: Optional[Progress] = None) -> None:
        """Extracts every file, or the given ones, below folder (made when missing),
        each at its archive path. progress(done, total) is called before each file;
        a true answer stops the extraction with an Error of code E_ABORT."""
        chosen = None if paths is None else [_encode(p) for p in paths]
        array = None
        if chosen is not None:
            array = (ctypes.c_char_p * max(len(chosen), 1))(*chosen)
        callback = _Callback(progress)
        with self._lock:
            try:
                self._call(self._lib.boxmoor_archive_extract, _encode(folder), array,
                           0 if chosen is None else len(chosen), callback.native, None)
            finally:
                callback.reraise()

    def close(self) -> None:
        """Lets the archive go; streams made from it stay readable."""
        with self._lock:
            if self._handle:
                self._lib.boxmoor_archive_free(self._handle)
                self._handle = None

    def __enter__(self) -> "Archive":
        return self

    def __exit__(self, *_exc) -> None:
        self.close()

    def __del__(self):
        if getattr(self, "_handle", None):
            self._lib.boxmoor_archive_free(self._handle)

    def __repr__(self) -> str:
        return f"<boxmoor.Archive {self.path!r} with {len(self._entries)} files>"


def open(path: PathLike) -> Archive:  # noqa: A001 - the module's own open, as in tarfile
    """Opens an archive file for reading."""
    return Archive(path)


def _guid_bytes(guid: Union[None, str, uuid.UUID]) -> Optional[bytes]:
    if guid is None:
        return None
    return (guid if isinstance(guid, uuid.UUID) else uuid.UUID(str(guid))).bytes_le


class Builder:
    """A new archive to build from disk files and bytes, saved with save().

    guid: the archive's GUID (a uuid.UUID or its text); None for a random one at
    each save. download, crc, retail: the header's flags. crc_file: whether the
    archive carries its CRC data file.
    """

    def __init__(self, guid: Union[None, str, uuid.UUID] = None, download: bool = True,
                 crc: bool = True, retail: bool = False, crc_file: bool = True):
        self._lib = _native.library()
        self._handle = self._lib.boxmoor_builder_new()
        if not self._handle:
            raise Error(E_FAIL, "no private temporary folder can be made for the builder")
        self._call(self._lib.boxmoor_builder_set_flags, int(retail), int(download), int(crc))
        self._call(self._lib.boxmoor_builder_set_crc_file, int(crc_file))
        if guid is not None:
            self._call(self._lib.boxmoor_builder_set_guid, _guid_bytes(guid))

    def _call(self, function, *arguments) -> None:
        if not self._handle:
            raise ValueError("the builder is closed")
        _check(function(self._handle, *arguments),
               lambda: self._lib.boxmoor_builder_error(self._handle))

    def add_file(self, archive_path: str, disk_path: PathLike, level: int = 0) -> None:
        """Adds a disk file at an archive path, compressed at level 0 (stored) to 9.
        The file is read when the archive is saved."""
        self._call(self._lib.boxmoor_builder_add_file, _encode(archive_path), _encode(disk_path),
                   int(level))

    def add_bytes(self, archive_path: str, data: bytes, level: int = 0) -> None:
        """Adds bytes at an archive path, compressed at level 0 (stored) to 9."""
        data = bytes(data)
        self._call(self._lib.boxmoor_builder_add_buffer, _encode(archive_path), data, len(data),
                   int(level))

    def save(self, path: PathLike, progress: Optional[Progress] = None) -> None:
        """Writes the archive, replacing a file of that name only once all is
        written. progress(done, total) follows the save (total is 100); a true
        answer cancels it with an Error of code E_ABORT."""
        callback = _Callback(progress)
        try:
            self._call(self._lib.boxmoor_builder_save, _encode(path), callback.native, None)
        finally:
            callback.reraise()

    def close(self) -> None:
        """Frees the builder and its temporary files."""
        if self._handle:
            self._lib.boxmoor_builder_free(self._handle)
            self._handle = None

    def __enter__(self) -> "Builder":
        return self

    def __exit__(self, *_exc) -> None:
        self.close()

    def __del__(self):
        if getattr(self, "_handle", None):
            self._lib.boxmoor_builder_free(self._handle)
