"""The C functions of libboxmoor as ctypes sees them."""

import ctypes
import os
import threading

E_FAIL = -2147467259
E_INVALIDARG = -2147024809
E_OUTOFMEMORY = -2147024882
E_POINTER = -2147467261
E_UNEXPECTED = -2147418113
E_ABORT = -2147467260

# The major version of the library this module speaks to.
_SONAME = "libboxmoor.so.1"

PROGRESS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_uint64, ctypes.c_uint64)


class Info(ctypes.Structure):
    _fields_ = [("retail", ctypes.c_int), ("download", ctypes.c_int), ("crc", ctypes.c_int),
                ("guid", ctypes.c_uint8 * 16), ("entry_count", ctypes.c_size_t)]


class EntryRecord(ctypes.Structure):
    _fields_ = [("path", ctypes.c_char_p), ("size", ctypes.c_uint64),
                ("stored_size", ctypes.c_uint64), ("level", ctypes.c_int),
                ("has_crc", ctypes.c_int), ("crc", ctypes.c_uint32)]


_SIGNATURES = {
    "boxmoor_api_version": (ctypes.c_int, []),
    "boxmoor_archive_new": (ctypes.c_void_p, []),
    "boxmoor_archive_free": (None, [ctypes.c_void_p]),
    "boxmoor_archive_open": (ctypes.c_int32, [ctypes.c_void_p, ctypes.c_char_p]),
    "boxmoor_archive_error": (ctypes.c_char_p, [ctypes.c_void_p]),
    "boxmoor_archive_info": (ctypes.c_int32, [ctypes.c_void_p, ctypes.POINTER(Info)]),
    "boxmoor_archive_entry": (ctypes.c_int32,
                              [ctypes.c_void_p, ctypes.c_size_t, ctypes.POINTER(EntryRecord)]),
    "boxmoor_archive_find": (ctypes.c_int32,
                             [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_size_t)]),
    "boxmoor_archive_read": (ctypes.c_int32, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p,
                                              ctypes.c_size_t, ctypes.POINTER(ctypes.c_size_t)]),
    "boxmoor_archive_extract": (ctypes.c_int32,
                                [ctypes.c_void_p, ctypes.c_char_p,
                                 ctypes.POINTER(ctypes.c_char_p), ctypes.c_size_t, PROGRESS,
                                 ctypes.c_void_p]),
    "boxmoor_stream_open": (ctypes.c_int32, [ctypes.c_void_p, ctypes.c_char_p,
                                             ctypes.POINTER(ctypes.c_void_p)]),
    "boxmoor_stream_read": (ctypes.c_int32, [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t,
                                             ctypes.POINTER(ctypes.c_size_t)]),
    "boxmoor_stream_error": (ctypes.c_char_p, [ctypes.c_void_p]),
    "boxmoor_stream_free": (None, [ctypes.c_void_p]),
    "boxmoor_builder_new": (ctypes.c_void_p, []),
    "boxmoor_builder_free": (None, [ctypes.c_void_p]),
    "boxmoor_builder_error": (ctypes.c_char_p, [ctypes.c_void_p]),
    "boxmoor_builder_set_flags": (ctypes.c_int32,
                                  [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int]),
    "boxmoor_builder_set_guid": (ctypes.c_int32, [ctypes.c_void_p, ctypes.c_char_p]),
    "boxmoor_builder_set_crc_file": (ctypes.c_int32, [ctypes.c_void_p, ctypes.c_int]),
    "boxmoor_builder_add_file": (ctypes.c_int32, [ctypes.c_void_p, ctypes.c_char_p,
                                                  ctypes.c_char_p, ctypes.c_int]),
    "boxmoor_builder_add_buffer": (ctypes.c_int32, [ctypes.c_void_p, ctypes.c_char_p,
                                                    ctypes.c_char_p, ctypes.c_size_t,
                                                    ctypes.c_int]),
    "boxmoor_builder_save": (ctypes.c_int32, [ctypes.c_void_p, ctypes.c_char_p, PROGRESS,
                                              ctypes.c_void_p]),
}

_loaded = None
_lock = threading.Lock()


def library():
    """libboxmoor, loaded once: the file BOXMOOR_LIBRARY names, else the
    installed library by its soname."""
    global _loaded
    with _lock:
        if _loaded is None:
            lib = ctypes.CDLL(os.environ.get("BOXMOOR_LIBRARY") or _SONAME)
            for name, (result, arguments) in _SIGNATURES.items():
                function = getattr(lib, name)
                function.restype = result
                function.argtypes = arguments
            if lib.boxmoor_api_version() != 1:
                raise ImportError("libboxmoor speaks another version of its API")
            _loaded = lib
    return _loaded
