"""Quillora: Chinese text as classical pages, staircases and markers, and phrase-level conversion
between the standards of written Chinese (OpenCC's dictionaries and algorithm, byte for byte).

    >>> import quillora
    >>> print(quillora.classical("床前明月光\\n疑是地上霜", chat=True, traditional=False), end="")
    疑床
    是前
    地明
    上月
    霜光
    >>> quillora.convert("头发", "s2t")
    '頭髮'

Texts are ``str`` in and out; results end their lines with "\\n". Bad arguments raise
:class:`quillora.Error`, a ``ValueError`` that carries the engine's message. Every function
releases the GIL while the engine works, and may be called from several threads at once.
"""
from __future__ import annotations

import ctypes
from typing import IO, AnyStr, NamedTuple, overload

from . import _native
from ._native import lib as _lib

__all__ = [
    "Ambiguity",
    "Converter",
    "Error",
    "STANDARDS",
    "ambiguities",
    "classical",
    "convert",
    "decorate",
    "slant",
    "traditional",
]

__version__: str = _lib.quillora_version().decode()

#: The phrase standards, named as OpenCC's configurations: s2t, t2s, s2tw, tw2s, s2twp, ...
STANDARDS: tuple[str, ...] = tuple(_lib.quillora_standards().decode().split())


class Error(ValueError):
    """The engine refused its arguments; ``str(error)`` is its message.

    ``status`` names the reason ("empty_input", "bad_count", "empty_marker", "too_large",
    "too_many_characters", "invalid_utf8", "zero_byte", "unknown_standard"); ``offset`` is the
    byte offset (in UTF-8) of invalid text or of a zero byte. A stream stopped by invalid UTF-8
    keeps the conversion of everything before it in ``partial``.
    """

    def __init__(self, message: str, status: str, offset: int = 0, partial: AnyStr | None = None):
        super().__init__(message)
        self.status = status
        self.offset = offset
        self.partial = partial

    def __reduce__(self):  # whole across processes (multiprocessing, Dask)
        return type(self), (str(self), self.status, self.offset, self.partial)


def _raise(status: int, error: _native.Error, partial: AnyStr | None = None) -> None:
    message = error.message.decode("utf-8", "replace")
    if status == _native.OUT_OF_MEMORY:
        raise MemoryError(message)
    name = _native.STATUS_NAMES.get(status, str(status))
    if name in ("no_phrase_data", "unusable_kernel", "internal_error", "invalid_argument"):
        raise RuntimeError(message)  # not the caller's arguments: this library or its setting
    raise Error(message, name, error.offset, partial)


def _utf8(value: str, what: str) -> bytes:
    if not isinstance(value, str):
        raise TypeError(f"{what} must be str, not {type(value).__name__}")
    return value.encode("utf-8")


def _option(value: str | None, what: str) -> bytes | None:
    if value is None:
        return None
    data = _utf8(value, what)
    if b"\0" in data:
        raise Error(f"the {what} holds a zero byte", "zero_byte", data.index(b"\0"))
    return data


def _call(function, *args) -> str:
    result, error = _native.Text(), _native.Error()
    status = function(*args, ctypes.byref(result), ctypes.byref(error))
    data = _native.take(result)
    if status != _native.OK:
        _raise(status, error)
    return data.decode("utf-8")


def classical(
    text: str,
    per_column: int | str | None = None,
    *,
    chat: bool = False,
    traditional: bool = True,
    remove_spaces: bool = False,
    half_width: bool = False,
    full_width_blanks: bool = False,
    vertical_punctuation: bool = False,
    line_columns: bool = False,
    left_to_right: bool = False,
    separator: str | None = None,
    convert: str | None = None,
) -> str:
    """The classical page: columns of ``per_column`` characters standing right to left, read top
    to bottom, written out row by row.

    ``per_column`` is a number, or a text read as the window reads its box ("３０列" is 30); None
    is 5, or with ``line_columns`` as tall as the longest line. ``chat`` is
    ``full_width_blanks``, ``vertical_punctuation`` and ``line_columns`` at once, for chats and
    forums whose fonts are proportional. ``traditional`` converts by the one-to-one table;
    ``convert`` names a phrase standard (see :data:`STANDARDS`) that converts the text first
    instead. ``separator`` stands between neighbouring columns.
    """
    data = _utf8(text, "text")
    if isinstance(per_column, bool) or not isinstance(per_column, (int, str, type(None))):
        raise TypeError(f"per_column must be int, str or None, not {type(per_column).__name__}")
    count = None if per_column is None else _option(str(per_column), "per-column count")
    flags = (
        (0 if traditional else _native.NO_TRADITIONAL)
        | (_native.REMOVE_SPACES if remove_spaces else 0)
        | (_native.HALF_WIDTH if half_width else 0)
        | (_native.FULL_WIDTH_BLANKS if full_width_blanks or chat else 0)
        | (_native.VERTICAL_PUNCTUATION if vertical_punctuation or chat else 0)
        | (_native.LINE_COLUMNS if line_columns or chat else 0)
        | (_native.LEFT_TO_RIGHT if left_to_right else 0)
    )
    return _call(
        _lib.quillora_classical,
        data,
        len(data),
        count,
        _option(separator, "separator"),
        _option(convert, "standard"),
        flags,
    )


def slant(
    text: str, *, chat: bool = False, full_width_blanks: bool = False, convert: str | None = None
) -> str:
    """The staircase: every character on a line of its own, each line two spaces further in
    (one ideographic space with ``full_width_blanks`` or ``chat``). The last line has no line
    end. ``convert`` names a phrase standard that converts the text first."""
    data = _utf8(text, "text")
    flags = _native.FULL_WIDTH_BLANKS if full_width_blanks or chat else 0
    return _call(_lib.quillora_slant, data, len(data), _option(convert, "standard"), flags)


def decorate(text: str, marker: str = "\u2191") -> str:
    """A marker before every character of every line and one more at each line's end."""
    data = _utf8(text, "text")
    _utf8(marker, "marker")
    return _call(_lib.quillora_decorate, data, len(data), _option(marker, "marker"))


def traditional(text: str) -> str:
    """Simplified to traditional characters one at a time by the window's fixed table. For
    phrase-level conversion, see :func:`convert`."""
    data = _utf8(text, "text")
    return _call(_lib.quillora_traditional, data, len(data))


def convert(text: str, config: str = "s2t") -> str:
    """Converts ``text`` phrase by phrase by the standard ``config`` (one of :data:`STANDARDS`;
    "s2t.json" is taken too), byte for byte as ``opencc -c CONFIG.json`` does."""
    data = _utf8(text, "text")
    return _call(_lib.quillora_convert, _option(config, "standard"), data, len(data))


class Ambiguity(NamedTuple):
    """A character whose result was a guess: a dictionary held several candidates for it and no
    phrase decided. ``index`` is its place in the ``str`` (``text[index:index + len(source)]``
    is ``source``); ``line`` and ``column`` count from 1, columns in characters; ``offset`` is
    in bytes of UTF-8."""

    index: int
    line: int
    column: int
    offset: int
    source: str
    chosen: str
    candidates: tuple[str, ...]


def ambiguities(text: str, config: str = "s2t") -> list[Ambiguity]:
    """Every guess that :func:`convert` makes for ``text``, in the text's order."""
    data = _utf8(text, "text")
    found, error = _native.Ambiguities(), _native.Error()
    status = _lib.quillora_ambiguities_of(
        _option(config, "standard"), data, len(data), ctypes.byref(found), ctypes.byref(error)
    )
    if status != _native.OK:
        _raise(status, error)
    try:
        out = []
        index = at = 0
        for i in range(found.count):
            a = found.items[i]
            # Byte offsets to places in the str, walking forward from the one before.
            index += len(data[at : a.offset].decode("utf-8"))
            at = a.offset
            candidates = tuple(a.candidates[k].decode() for k in range(a.candidate_count))
            out.append(
                Ambiguity(index, a.line, a.column, a.offset, a.source.decode(), a.chosen.decode(), candidates)
            )
        return out
    finally:
        _lib.quillora_free(found.items)


class Converter:
    """Converts a text given in pieces, in memory that does not grow with it: what each
    :meth:`feed` returns is final, and all of it followed by :meth:`finish` is :func:`convert` of
    all the pieces together. Pieces are ``str``, or ``bytes`` of UTF-8 cut anywhere (the result
    is then ``bytes``). For files and streams, :meth:`convert_stream`.

        >>> with quillora.Converter("s2t") as c:
        ...     c.feed("头") + c.feed("发") + c.finish()
        '頭髮'
    """

    def __init__(self, config: str = "s2t") -> None:
        error = _native.Error()
        handle = _lib.quillora_converter_new(_option(config, "standard"), ctypes.byref(error))
        if not handle:
            _raise(error.status, error)
        self._handle: int | None = handle

    @overload
    def feed(self, piece: str) -> str: ...
    @overload
    def feed(self, piece: bytes) -> bytes: ...

    def feed(self, piece):
        """Converts what it can of the text so far; the rest waits for more (a phrase may go
        on in the next piece)."""
        binary = isinstance(piece, (bytes, bytearray, memoryview))
        data = bytes(piece) if binary else _utf8(piece, "piece")
        return self._run(
            binary, _lib.quillora_converter_feed, self._live(), data, len(data)
        )

    def finish(self, binary: bool = False):
        """The rest of the result (``bytes`` with ``binary``). The converter takes no more
        pieces after it."""
        return self._run(binary, _lib.quillora_converter_finish, self._live())

    def convert_stream(self, source: IO[AnyStr], target: IO[AnyStr], chunk_size: int = 1 << 20) -> None:
        """Reads ``source`` to its end, ``chunk_size`` at a time, and writes the conversion to
        ``target`` as it goes, then finishes. Text or binary files alike (both of one kind)."""
        binary = None
        while True:
            piece = source.read(chunk_size)
            if binary is None:
                binary = isinstance(piece, (bytes, bytearray))
            if not piece:
                break
            target.write(self.feed(piece))
        target.write(self.finish(bool(binary)))

    def close(self) -> None:
        """Frees the converter (also when it is garbage-collected or its ``with`` ends)."""
        if self._handle:
            _lib.quillora_converter_free(self._handle)
            self._handle = None

    def __enter__(self) -> Converter:
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def __del__(self) -> None:
        if getattr(self, "_handle", None):
            self.close()

    def _live(self) -> int:
        if not self._handle:
            raise ValueError("the converter is closed")
        return self._handle

    def _run(self, binary: bool, function, *args):
        result, error = _native.Text(), _native.Error()
        status = function(*args, ctypes.byref(result), ctypes.byref(error))
        data = _native.take(result)
        out = data if binary else data.decode("utf-8")
        if status != _native.OK:
            if status == _native.INVALID_ARGUMENT:  # fed after it finished
                raise ValueError(error.message.decode())
            _raise(status, error, out)
        return out
