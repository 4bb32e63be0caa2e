"""The C API of libquillora.so.1 (quillora/quillora.h) through ctypes.

ctypes releases the GIL for the length of every foreign call, so a long layout or conversion
lets the interpreter's other threads run; the library itself is thread-safe.
"""
from __future__ import annotations

import ctypes
import os

# The library built into this package by setup.py, or else the system's (Debian: libquillora1).
_BUNDLED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "libquillora.so.1")


class Error(ctypes.Structure):
    _fields_ = [
        ("status", ctypes.c_int),
        ("offset", ctypes.c_uint64),
        ("message", ctypes.c_char * 256),
    ]


class Text(ctypes.Structure):
    _fields_ = [("data", ctypes.POINTER(ctypes.c_char)), ("size", ctypes.c_size_t)]


class Ambiguity(ctypes.Structure):
    _fields_ = [
        ("offset", ctypes.c_uint64),
        ("line", ctypes.c_uint64),
        ("column", ctypes.c_uint64),
        ("source", ctypes.c_char_p),
        ("chosen", ctypes.c_char_p),
        ("candidates", ctypes.POINTER(ctypes.c_char_p)),
        ("candidate_count", ctypes.c_size_t),
    ]


class Ambiguities(ctypes.Structure):
    _fields_ = [("items", ctypes.POINTER(Ambiguity)), ("count", ctypes.c_size_t)]


# Statuses, as quillora.h numbers them.
OK = 0
OUT_OF_MEMORY = 11
INVALID_ARGUMENT = 12
STATUS_NAMES = {
    1: "empty_input",
    2: "bad_count",
    3: "empty_marker",
    4: "too_large",
    5: "too_many_characters",
    6: "invalid_utf8",
    7: "zero_byte",
    8: "unknown_standard",
    9: "no_phrase_data",
    10: "bad_phrase_data",
    11: "out_of_memory",
    12: "invalid_argument",
    13: "unusable_kernel",
    14: "internal_error",
}

# Flags of the layout and the staircase.
NO_TRADITIONAL = 1 << 0
REMOVE_SPACES = 1 << 1
HALF_WIDTH = 1 << 2
FULL_WIDTH_BLANKS = 1 << 3
VERTICAL_PUNCTUATION = 1 << 4
LINE_COLUMNS = 1 << 5
LEFT_TO_RIGHT = 1 << 6


def _load() -> ctypes.CDLL:
    lib = ctypes.CDLL(_BUNDLED if os.path.exists(_BUNDLED) else "libquillora.so.1")
    P, S, C = ctypes.c_char_p, ctypes.c_size_t, ctypes.c_int
    err, text = ctypes.POINTER(Error), ctypes.POINTER(Text)
    signatures = {
        "quillora_free": (None, [ctypes.c_void_p]),
        "quillora_version": (P, []),
        "quillora_standards": (P, []),
        "quillora_classical": (C, [P, S, P, P, P, ctypes.c_uint, text, err]),
        "quillora_slant": (C, [P, S, P, ctypes.c_uint, text, err]),
        "quillora_decorate": (C, [P, S, P, text, err]),
        "quillora_traditional": (C, [P, S, text, err]),
        "quillora_convert": (C, [P, P, S, text, err]),
        "quillora_converter_new": (ctypes.c_void_p, [P, err]),
        "quillora_converter_feed": (C, [ctypes.c_void_p, P, S, text, err]),
        "quillora_converter_finish": (C, [ctypes.c_void_p, text, err]),
        "quillora_converter_free": (None, [ctypes.c_void_p]),
        "quillora_ambiguities_of": (C, [P, P, S, ctypes.POINTER(Ambiguities), err]),
    }
    for name, (restype, argtypes) in signatures.items():
        function = getattr(lib, name)
        function.restype = restype
        function.argtypes = argtypes
    return lib


lib = _load()


def take(text: Text) -> bytes:
    """The bytes of a result, given back to the library."""
    if not text.data:
        return b""
    try:
        return ctypes.string_at(text.data, text.size)
    finally:
        lib.quillora_free(text.data)
