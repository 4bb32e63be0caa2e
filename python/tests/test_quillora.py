"""The Python package: its keyword arguments against the command's options, streams of pieces
cut anywhere, the ambiguities' places in the str, errors as Python raises them, and threads.

QUILLORA_BIN names the `quillora` command to compare with (the tests that need it skip without).
"""
import io
import json
import os
import pickle
import random
import subprocess
import sys
import threading
from concurrent.futures import ThreadPoolExecutor

import pytest

import quillora

COMMAND = os.environ.get("QUILLORA_BIN")
needs_command = pytest.mark.skipif(not COMMAND, reason="QUILLORA_BIN is not set")

PIECES = ["中", "文", "头发", "干部", "皇后", "后来", "里面", "一只", "“", "”", "《", "》",
          "—", "　", " ", "a", "(", "Ａ", "，", "😀", "👍🏽", "𠮷", "\n", "\r\n", "\t"]


def random_text(rng, n=30):
    return "".join(rng.choice(PIECES) for _ in range(rng.randint(1, n)))


def command(*args, text):
    run = subprocess.run([COMMAND, *args], input=text.encode(), capture_output=True, check=True)
    return run.stdout.decode()


def test_the_issues_examples():
    assert quillora.convert("头发", "s2t") == "頭髮"
    assert quillora.classical("床前明月光\n疑是地上霜", chat=True, traditional=False) == (
        "疑床\n是前\n地明\n上月\n霜光\n"
    )
    assert quillora.slant("中文", chat=True) == "中\n\u3000文"
    assert quillora.decorate("中文") == "↑中↑文↑\n"
    assert quillora.traditional("头发") == "頭發"  # the table, one character at a time
    assert quillora.__version__.count(".") == 3
    assert "s2twp" in quillora.STANDARDS


@needs_command
@pytest.mark.parametrize(
    "keywords, options",
    [
        ({}, []),
        ({"traditional": False}, ["--no-traditional"]),
        ({"remove_spaces": True}, ["--remove-spaces"]),
        ({"half_width": True}, ["--half-width"]),
        ({"full_width_blanks": True}, ["--full-width-blanks"]),
        ({"vertical_punctuation": True}, ["--vertical-punctuation"]),
        ({"line_columns": True}, ["--line-columns"]),
        ({"left_to_right": True}, ["--left-to-right"]),
        ({"chat": True}, ["--chat"]),
        ({"separator": "|"}, ["--separator", "|"]),
        ({"convert": "s2twp"}, ["--convert", "s2twp"]),
        ({"per_column": 3}, ["-n", "3"]),
        ({"per_column": "３列", "chat": True}, ["-n", "３列", "--chat"]),
    ],
)
def test_each_keyword_is_the_commands_option(keywords, options):
    rng = random.Random(str(options))
    for _ in range(5):
        text = random_text(rng)
        assert quillora.classical(text, **keywords) == command("classical", *options, text=text)


@needs_command
def test_slant_is_the_commands_but_for_the_last_line_end():
    rng = random.Random(1)
    for _ in range(10):
        text = random_text(rng)
        assert quillora.slant(text, convert="s2t") + "\n" == command("slant", "--convert", "s2t", text=text)


@pytest.mark.parametrize(
    "call, message, status",
    [
        (lambda: quillora.classical(""), "the input is empty", "empty_input"),
        (lambda: quillora.slant(""), "the input is empty", "empty_input"),
        (lambda: quillora.classical("中", 0), "the per-column count is 0 (or not a number)", "bad_count"),
        (lambda: quillora.classical("中", -2), "the per-column count -2 is below 1", "bad_count"),
        (lambda: quillora.classical("中", 2**32),
         "the per-column count '4294967296' wraps around to 0 in 32 bits, below 1", "bad_count"),
        (lambda: quillora.decorate("中", ""), "the marker is empty", "empty_marker"),
        (lambda: quillora.convert("中", "s2x"),
         "unknown standard 's2x' (one of s2t, t2s, s2tw, tw2s, s2twp, tw2sp, s2hk, hk2s, t2tw, "
         "tw2t, t2hk, hk2t, t2jp, jp2t)", "unknown_standard"),
        (lambda: quillora.Converter("nope"),
         "unknown standard 'nope' (one of s2t, t2s, s2tw, tw2s, s2twp, tw2sp, s2hk, hk2s, t2tw, "
         "tw2t, t2hk, hk2t, t2jp, jp2t)", "unknown_standard"),
        (lambda: quillora.traditional("a\0b"), "the text holds a zero byte at byte offset 1", "zero_byte"),
        (lambda: quillora.classical("中", separator="a\0"), "the separator holds a zero byte", "zero_byte"),
        (lambda: quillora.slant("a" * 50000), "the result would be larger than 2147483647 bytes", "too_large"),
    ],
)
def test_bad_arguments_raise_value_error_with_the_engines_message(call, message, status):
    with pytest.raises(ValueError) as caught:
        call()
    assert isinstance(caught.value, quillora.Error)
    assert str(caught.value) == message
    assert caught.value.status == status


def test_wrong_types_raise_type_error_and_unencodable_text_unicode_error():
    for call in (lambda: quillora.convert(b"bytes"), lambda: quillora.classical("a", 2.5),
                 lambda: quillora.classical("a", True), lambda: quillora.decorate("a", None)):
        with pytest.raises(TypeError):
            call()
    with pytest.raises(UnicodeEncodeError):  # a lone surrogate has no UTF-8
        quillora.convert("\ud800")


def pieces_of(rng, data):
    at, out = 0, []
    while at < len(data):
        n = rng.randint(0, 9)
        out.append(data[at:at + n])
        at += n
    return out


def test_a_converter_fed_pieces_of_str_or_bytes_cut_anywhere_gives_the_whole_conversion():
    rng = random.Random(24)
    for round in range(100):
        config = quillora.STANDARDS[round % len(quillora.STANDARDS)]
        text = "".join(random_text(rng) for _ in range(4))
        whole = quillora.convert(text, config)
        with quillora.Converter(config) as c:
            assert "".join(c.feed(p) for p in pieces_of(rng, text)) + c.finish() == whole
        with quillora.Converter(config) as c:
            got = b"".join(c.feed(p) for p in pieces_of(rng, text.encode())) + c.finish(binary=True)
            assert got == whole.encode()


def test_convert_stream_takes_text_and_binary_files():
    text = "头发发财，干净干部\n" * 5000
    want = quillora.convert(text)
    target = io.StringIO()
    quillora.Converter().convert_stream(io.StringIO(text), target, chunk_size=1000)
    assert target.getvalue() == want
    target = io.BytesIO()
    quillora.Converter().convert_stream(io.BytesIO(text.encode()), target, chunk_size=1001)
    assert target.getvalue() == want.encode()


def test_a_stream_stopped_by_invalid_utf8_keeps_what_came_before():
    c = quillora.Converter("s2t")
    assert c.feed(b"\xe5\xa4\xb4") == b""  # 头 may begin a phrase: it waits
    with pytest.raises(quillora.Error) as caught:
        c.feed(b"\xe5\x8f\x91\xff\xe5\x8f\x91")
    assert caught.value.status == "invalid_utf8"
    assert caught.value.offset == 6
    assert str(caught.value) == "the text: invalid UTF-8 at byte offset 6"
    assert caught.value.partial == "頭髮".encode()
    again = pickle.loads(pickle.dumps(caught.value))  # as it crosses to another process
    assert (type(again), str(again), again.status, again.offset, again.partial) == (
        quillora.Error, str(caught.value), "invalid_utf8", 6, "頭髮".encode())
    with pytest.raises(ValueError, match="finished"):
        c.feed("more")
    c.close()
    with pytest.raises(ValueError, match="closed"):
        c.finish()
    with pytest.raises(quillora.Error, match="byte offset 1"):  # a character cut short at the end
        d = quillora.Converter()
        d.feed(b"a\xe5\x8f")
        d.finish()


@needs_command
def test_ambiguities_are_the_commands_with_places_in_the_str():
    text = "😀面 发\n𠮷干后台\r\n只 系 里"
    found = quillora.ambiguities(text, "s2t")
    lines = command("convert", "-c", "s2t", "--ambiguities", text=text).splitlines()
    assert [json.loads(line) for line in lines] == [
        {"line": a.line, "column": a.column, "offset": a.offset, "source": a.source,
         "chosen": a.chosen, "candidates": list(a.candidates)} for a in found
    ]
    assert len(found) >= 5
    for a in found:
        assert text[a.index:a.index + len(a.source)] == a.source
        assert a.chosen == a.candidates[0]
    assert quillora.ambiguities("") == []


def test_threads_at_once_get_what_one_thread_gets():
    rng = random.Random(5)
    texts = [random_text(rng, 200) for _ in range(40)]

    def work(text):
        return quillora.classical(text, 4, chat=True) + quillora.convert(text, "s2tw") + quillora.slant(text)

    want = [work(t) for t in texts]
    with ThreadPoolExecutor(4) as pool:
        assert list(pool.map(work, texts * 3)) == want * 3


def test_the_gil_is_released_while_the_engine_works():
    text = "头发发财，干净干部，皇后，一只手表\n" * 300000  # about 16 MB
    running, done = threading.Event(), threading.Event()

    def convert():
        running.set()
        quillora.convert(text)
        done.set()

    worker = threading.Thread(target=convert)
    worker.start()
    running.wait()
    steps = 0
    while not done.is_set():  # runs only while the worker's call has let the GIL go
        steps += 1
    worker.join()
    assert steps > 1000


def test_an_unusable_kernel_is_an_error_not_an_exit():
    env = dict(os.environ, QUILLORA_KERNEL="nonesuch")
    run = subprocess.run(
        [sys.executable, "-c",
         "import quillora\ntry:\n quillora.convert('a')\nexcept RuntimeError as e:\n print(e)"],
        env=env, capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    assert "nonesuch" in run.stdout
