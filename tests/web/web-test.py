#!/usr/bin/python3
"""The page in headless Chromium, against the quillora command.

Usage: web-test.py SITE QUILLORA CONTROL_TABLE [SCREENSHOTS]

Serves SITE (a built page folder) on 127.0.0.1, drives Debian's Chromium through chromium-driver
and Selenium, types and pastes texts, presses the generators and options, and compares the output
box with what the command QUILLORA writes for the same text and options: a table of cases, texts
drawn at random, and a 1 MB paste, on the SIMD build and on the portable one. Checks the controls
against the window's control table (CONTROL_TABLE, the C++ header) and the small commands.
With a phrase standard chosen beside 繁体, holds 古文转换 to the command's `classical --convert`,
checks that the phrase data is fetched only then, and taps the guesses underlined in the preview
where a literal reference of the layout puts them, choosing a candidate.

Measures the output box as rendered: the place of every cell of rows where punctuation meets,
of the default blanks and of the staircase, read from the box's own text (Range rectangles), in
two font setups: the machine's fonts (a monospace CJK font among them) and, through a private
fontconfig, one proportional CJK font alone. Checks that every refusal is said beside the button
and leaves the old result marked, that the pictures (PNG, decoded here, and SVG) have a column
per column of the result, that settings survive a reload and texts do not, that the page reloads
and converts with the network cut, and that the page fits a phone and loads nothing from
elsewhere. Prints the page's sizes and times (a 1 MB paste, the preview of a 5,000-character
poem); saves screenshots at phone and desktop width, light and dark, into SCREENSHOTS (default:
a temporary folder, named at the end).
"""
import glob
import gzip
import itertools
import json
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import xml.etree.ElementTree as ET
import zlib

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "web"))
import serve  # noqa: E402  (the page's own small server)

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--disable-dev-shm-usage"]
DESKTOP = (1280, 900)
PHONE = (390, 844)
TRANSFER_LIMIT = 250 * 1024  # gzipped bytes a browser fetches
SENTINEL = "（上次的结果）"

# The options on the page: check boxes by element id, and the command's flag for each.
WINDOW_BOXES = ["选择框1", "选择框2", "选择框3"]
LAYOUT_BOXES = ["chat", "full-width-blanks", "vertical-punctuation", "line-columns",
                "left-to-right"]
CHAT_OPTIONS = ["full-width-blanks", "vertical-punctuation", "line-columns"]

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL", what, flush=True)
    return ok


def first_difference(got, want):
    """Where two texts part, with a little of each around it."""
    i = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
    return (f"lengths {len(got)} and {len(want)}, first difference at {i}: "
            f"got {got[max(0, i - 12):i + 12]!r}, want {want[max(0, i - 12):i + 12]!r}")


# ---------------------------------------------------------------------------------------------
# The command, the reference.

class Command:
    def __init__(self, path):
        self.path = path

    def run(self, args, text):
        """The command's output for this text, or None for no result (exit status 3)."""
        r = subprocess.run([self.path, *args], input=text.encode("utf-8"), capture_output=True,
                           check=False)
        if r.returncode == 3:
            return None
        if r.returncode != 0:
            raise RuntimeError(f"quillora {args}: exit {r.returncode}: {r.stderr.decode()}")
        return r.stdout.decode("utf-8")


def classical_args(state):
    """The command's arguments for the page's classical layout with these settings."""
    args = ["classical"]
    if not (state["line-columns"] or state["chat"]) or state["per_column"] != "":
        args.append("--per-column=" + state["per_column"])
    if not state["选择框3"]:
        args.append("--no-traditional")
    elif state["standard"]:
        args.append("--convert=" + state["standard"])
    if state["选择框1"]:
        args.append("--remove-spaces")
    if not state["选择框2"]:
        args.append("--half-width")
    for flag in LAYOUT_BOXES:
        if state[flag]:
            args.append("--" + flag)
    if state["separator"]:
        args.append("--separator=" + state["separator"])
    return args


def slant_args(state):
    args = ["slant"]
    if state["full-width-blanks"]:
        args.append("--full-width-blanks")
    if state["chat"]:
        args.append("--chat")
    return args


# ---------------------------------------------------------------------------------------------
# The page.

class Page:
    def __init__(self, driver, base, site=None):
        self.d = driver
        self.base = base
        self.site = site

    def open(self, query=""):
        if self.d.current_url.startswith(self.base):
            errors = script_errors(self)
            check(not errors, f"the page's script failed: {errors}")
        self.d.get(self.base + query)
        want = "portable" if "portable" in query else "simd"
        self.wait(lambda: self.js("return document.body.dataset.engine") == want, 20,
                  "the engine to load")

    def js(self, script, *args):
        return self.d.execute_script(script, *args)

    def wait(self, condition, seconds=30, what="the page"):
        try:
            WebDriverWait(self.d, seconds, poll_frequency=0.005).until(lambda _: condition())
        except TimeoutException:
            raise AssertionError(f"timed out waiting for {what}") from None

    def el(self, id_):
        return self.d.find_element(By.ID, id_)

    def value(self, id_):
        return self.js("return document.getElementById(arguments[0]).value", id_)

    def set_value(self, id_, text):
        self.js("document.getElementById(arguments[0]).value = arguments[1]", id_, text)

    def clipboard(self, text=None):
        if text is None:
            return self.d.execute_async_script(
                "navigator.clipboard.readText().then(arguments[0], e => arguments[0](null))")
        ok = self.d.execute_async_script(
            "navigator.clipboard.writeText(arguments[0]).then(() => arguments[1](true),"
            " () => arguments[1](false))", text)
        assert ok, "the test could not write the clipboard"
        return None

    def type_into(self, id_, text):
        """Types like a user: the box emptied, then each key (BMP characters and Enter only)."""
        box = self.el(id_)
        box.clear()
        if text:
            box.send_keys(text)

    def paste(self, text):
        """Puts text on the clipboard and presses 粘贴到上."""
        self.clipboard(text)
        want = self.js("const t = document.createElement('textarea'); t.value = arguments[0];"
                       " return t.value", text)  # as a text box keeps it
        self.el("按钮2").click()
        self.wait(lambda: self.value("编辑框1") == want, 30, "the paste")  # a loaded machine

    def runs(self):
        return int(self.js("return document.body.dataset.runs || '0'"))

    def press(self, id_):
        """Presses a generator and waits until the engine has answered."""
        before = self.runs()
        self.el(id_).click()
        self.wait(lambda: self.runs() > before, 60, f"{id_} to finish")

    def options(self):
        return self.js("""
            const state = {};
            for (const id of arguments[0]) state[id] = document.getElementById(id).checked;
            return state;""", WINDOW_BOXES + LAYOUT_BOXES)

    def set_options(self, state):
        """Clicks each check box that differs (the chat switch last, since it holds its three)
        and types into the text boxes that differ."""
        now = self.options()
        if now["chat"]:
            self.el("chat").click()
            now = self.options()
        for id_ in WINDOW_BOXES + LAYOUT_BOXES[1:]:
            if now[id_] != state[id_]:
                self.el(id_).click()
        if state["chat"]:
            self.el("chat").click()
        for id_ in ("编辑框3", "separator"):
            key = "per_column" if id_ == "编辑框3" else "separator"
            if self.value(id_) != state[key]:
                self.type_into(id_, state[key])
        if self.value("standard") != state["standard"]:
            self.choose_standard(state["standard"])

    def choose_standard(self, name):
        """Chooses a standard beside 繁体 as a user does, from the drop-down list."""
        Select(self.el("standard")).select_by_value(name)

    def scripted(self, text, generator, state, marker):
        """The same steps as a user's, clicks and all, from a script in one round trip: the
        options, a paste, the generator, and the decoration when there is a marker. Gives the
        input box, the output box, and the output box after the decoration."""
        return self.d.execute_async_script("""
            const [text, generator, state, marker, boxes, sentinel, done] = arguments;
            const box = id => document.getElementById(id);
            const runs = () => Number(document.body.dataset.runs || 0);
            const until = test => new Promise(ok => {
              const t = () => test() ? ok() : setTimeout(t, 1);
              t();
            });
            const press = async id => {
              const n = runs();
              box(id).click();
              await until(() => runs() > n);
            };
            (async () => {
              if (box('chat').checked) box('chat').click();
              for (const id of boxes) if (box(id).checked !== state[id]) box(id).click();
              if (state.chat) box('chat').click();
              box('编辑框3').value = state.per_column;
              box('separator').value = state.separator;
              if (box('standard').value !== state.standard) {
                box('standard').value = state.standard;
                box('standard').dispatchEvent(new Event('change'));
              }
              await navigator.clipboard.writeText(text);
              box('编辑框1').value = sentinel;
              box('按钮2').click();
              await until(() => box('编辑框1').value !== sentinel);
              const input = box('编辑框1').value;
              box('编辑框2').value = sentinel;
              await press(generator === 'classical' ? '转换' : '斜字');
              const output = box('编辑框2').value;
              let decorated = null;
              if (marker !== null) {
                if (marker === '\u2191') box('单选框1').click();
                else if (marker === '\u00a4') box('单选框2').click();
                else { box('单选框3').click(); box('编辑框4').value = marker; }
                await press('美化');
                decorated = box('编辑框2').value;
              }
              done([input, output, decorated]);
            })();""", text, generator, state, marker, WINDOW_BOXES + LAYOUT_BOXES[1:], SENTINEL)

    def fonts_ready(self):
        self.d.execute_async_script("document.fonts.ready.then(() => arguments[0]())")

    def rendered_rows(self, id_):
        """Every line of a text box as drawn: [(character, left, right)] a line, in CSS pixels
        from the left of the box's content, read with Range rectangles from the text nodes inside
        the box itself (its user-agent shadow tree, reached through DevTools)."""
        self.fonts_ready()
        box = self.d.execute_cdp_cmd("Runtime.evaluate", {
            "expression": f"document.getElementById({json.dumps(id_)})"})["result"]["objectId"]
        node = self.d.execute_cdp_cmd("DOM.describeNode", {"objectId": box, "depth": 2,
                                                          "pierce": True})["node"]
        inner = node["shadowRoots"][0]["children"][0]["backendNodeId"]
        editor = self.d.execute_cdp_cmd("DOM.resolveNode", {"backendNodeId": inner})
        return self.d.execute_cdp_cmd("Runtime.callFunctionOn", {
            "objectId": editor["object"]["objectId"], "returnByValue": True,
            "functionDeclaration": MEASURE_ROWS})["result"]["value"]


# Runs on the box's inner editor: its lines are text nodes between <br> elements.
MEASURE_ROWS = """function () {
  const rows = [];
  const range = this.ownerDocument.createRange();
  const style = getComputedStyle(this);
  const left = this.getBoundingClientRect().left + parseFloat(style.paddingLeft) -
      this.scrollLeft;
  let row = [];
  for (const node of this.childNodes) {
    if (node.nodeName === 'BR') {
      rows.push(row);
      row = [];
      continue;
    }
    if (node.nodeType !== Node.TEXT_NODE) continue;
    for (let i = 0; i < node.length;) {
      const step = node.data.codePointAt(i) > 0xffff ? 2 : 1;
      range.setStart(node, i);
      range.setEnd(node, i + step);
      const r = range.getBoundingClientRect();
      row.push([node.data.slice(i, i + step), r.left - left, r.right - left]);
      i += step;
    }
  }
  if (row.length) rows.push(row);
  return rows;
}"""


def cell_misplacements(rows, em, tolerance, equal_rows=True):
    """Where the drawn rows leave the grid: each row read as cells (two spaces, the layout's
    blank, or one character, each one em wide), every cell must start at a whole number of
    cells and every row must be as wide as the others. Gives a list of faults, empty if none."""
    faults = []
    ends = []
    for y, row in enumerate(rows):
        i = cell = 0
        while i < len(row):
            ch, left, _ = row[i]
            if abs(left - cell * em) > tolerance:
                faults.append(f"row {y + 1}, cell {cell + 1} ({ch!r}) starts at {left:.2f} px,"
                              f" not {cell * em:.2f}")
            i += 2 if ch == " " and i + 1 < len(row) and row[i + 1][0] == " " else 1
            cell += 1
        if row:
            ends.append(row[-1][2])
    if equal_rows and ends and max(ends) - min(ends) > tolerance:
        faults.append("rows of " + ", ".join(f"{e / em:.3f}" for e in ends) + " em")
    return faults


def default_state(**changes):
    state = {"选择框1": False, "选择框2": True, "选择框3": True, "per_column": "5", "separator": "",
             "standard": ""}
    state.update({id_: False for id_ in LAYOUT_BOXES})
    state.update(changes)
    return state


def effective(state):
    """The options as the engine sees them: the chat switch includes its three."""
    s = dict(state)
    if s["chat"]:
        for id_ in CHAT_OPTIONS:
            s[id_] = True
    return s


def run_case(page, command, name, text, generator, state, how="paste", marker=None,
             aligned=False):
    """Sets the page up by hand, presses the generator (and 美化 with `marker`), and compares the
    output box with the command's output."""
    page.set_options(state)
    if how == "type":
        page.type_into("编辑框1", text)
    else:
        page.paste(text)
    text = page.value("编辑框1")  # what the command must read: the box's own line breaks
    page.set_value("编辑框2", SENTINEL)
    page.press("转换" if generator == "classical" else "斜字")
    if not same_result(name, page.value("编辑框2"), command, generator, state, text):
        return False
    if aligned:
        check_drawn_cells(page, name, generator == "classical")
    if marker is not None:
        return decorate(page, command, name, marker)
    return True


def check_drawn_cells(page, name, equal_rows=True):
    """The output box as rendered: every cell in its column, every row equally wide."""
    em, ratio = page.js("return [parseFloat(getComputedStyle(document.getElementById('编辑框2'))"
                        ".fontSize), devicePixelRatio]")
    faults = cell_misplacements(page.rendered_rows("编辑框2"), em, 1 / ratio, equal_rows)
    return check(not faults, f"{name}: the cells are not where the layout puts them: "
                 + "; ".join(faults[:4]))


def scripted_case(page, command, name, text, generator, state, marker):
    """The same as run_case, with the page's steps run from a script (for many random cases)."""
    text, output, decorated = page.scripted(text, generator, state, marker)
    if same_result(name, output, command, generator, state, text) and marker is not None:
        want = command.run(["decorate", "--marker=" + marker], output)
        compare(f"{name}, decorated with {marker!r}", decorated, want, output)


def same_result(name, got, command, generator, state, text):
    args = classical_args(effective(state)) if generator == "classical" else slant_args(state)
    return compare(name, got, command.run(args, text), SENTINEL)


def compare(name, got, want, before):
    """The output box against the command's output, or against what it held before when the
    command gives no result."""
    if want is None:
        return check(got == before, f"{name}: the command gives no result, the page wrote {got!r}")
    # The command ends an unended last line (the staircase's); the page writes the result as is.
    if got and not got.endswith("\n"):
        got += "\n"
    return check(got == want, f"{name}: {first_difference(got, want)}")


def choose_marker(page, marker):
    if marker == "↑":
        page.el("单选框1").click()
    elif marker == "¤":
        page.el("单选框2").click()
    else:
        page.type_into("编辑框4", marker)  # the focus alone selects the custom marker


def decorate(page, command, name, marker):
    if page.el("分组框1").get_attribute("hidden") is not None:
        page.el("按钮4").click()
    choose_marker(page, marker)
    source = page.value("编辑框2")
    page.press("美化")
    want = command.run(["decorate", "--marker=" + marker], source)
    return compare(f"{name}, decorated with {marker!r}", page.value("编辑框2"), want, source)


# ---------------------------------------------------------------------------------------------
# The cases.

POEM = "床前明月光\n疑是地上霜\n举头望明月\n低头思故乡"

# name, text, generator, options, how the text arrives, marker for a decoration after, whether
# the lines must be equally wide in the output box's font
CASES = [
    ("seven characters, 3 a column, simplified", "一二三四五六七", "classical",
     default_state(per_column="3", 选择框3=False), "type", None, True),
    ("the defaults, traditional", "后来他说：“这里的面很好吃。”", "classical", default_state(), "type",
     "↑", True),
    ("a poem for a chat", POEM, "classical", default_state(chat=True, 选择框3=False), "type", None,
     True),
    ("a poem, 3 a column in line columns", POEM, "classical",
     default_state(**{"line-columns": True, "per_column": "3"}), "paste", None, True),
    ("book title marks upright, left to right, a separator", "《论语》\n学而时习之",
     "classical", default_state(**{"vertical-punctuation": True, "left-to-right": True,
                                   "separator": "｜", "full-width-blanks": True}),
     "paste", "¤", True),
    ("emoji and text beyond GBK", "👍🏽好👨‍👩‍👧🇨🇳❤️𠮷한€e\u0301", "classical",
     default_state(per_column="2"), "paste", "<>", False),
    ("emoji staircase for a chat", "中文👍🏽", "slant", default_state(chat=True), "paste", "↑",
     False),
    ("tabs", "一\t二\t\t三\n\t", "classical", default_state(), "paste", "¤", False),
    ("a tab in the staircase", "\t中", "slant", default_state(), "paste", None, False),
    ("ASCII, half width, spaces removed", "ab c, 1 2", "classical",
     default_state(per_column="2", 选择框1=True, 选择框2=False), "type", None, False),
    ("a full-width count with a word after it", "床前明月光疑是地上霜", "classical",
     default_state(per_column="３列"), "type", None, True),
    ("empty input", "", "classical", default_state(), "type", None, False),
    ("empty input, staircase", "", "slant", default_state(), "type", None, False),
    ("a count of 0", "中文", "classical", default_state(per_column="0"), "type", None, False),
    ("a negative count", "中文", "classical", default_state(per_column="-2"), "type", None, False),
    ("line columns without a count", "春眠\n\n不觉晓处处", "classical",
     default_state(**{"line-columns": True, "per_column": ""}), "paste", None, True),
    ("only line breaks", "\n\n", "slant", default_state(), "paste", "↑", False),
]

# Pieces of random texts: Chinese with and without traditional forms, punctuation that turns
# upright, ASCII, spaces, tabs, line breaks, and characters outside GBK.
PIECES = ["中", "文", "国", "后", "来", "这", "里", "说", "面", "发", "一", "二", "。", "，", "、",
          "“", "”", "《", "》", "（", "）", "—", "～", "＿", "　", "a", "Z", "5", " ", "(", "~",
          "_", "\t", "\n", "\n", "👍🏽", "🇨🇳", "𠮷", "€", "e\u0301", "한"]
COUNTS = ["1", "2", "3", "5", "７", "12列", "", "0", "-1"]
SEPARATORS = ["", "|", "｜", " ", "→"]
MARKERS = ["↑", "¤", "<>", "★", " "]


def random_case(rng):
    text = "".join(rng.choice(PIECES) if rng.random() < 0.7 else chr(rng.randint(0x4E00, 0x9FA5))
                   for _ in range(rng.randint(0, 40)))
    state = default_state(per_column=rng.choice(COUNTS), separator=rng.choice(SEPARATORS))
    for id_ in WINDOW_BOXES + LAYOUT_BOXES:
        state[id_] = rng.random() < 0.5
    generator = "classical" if rng.random() < 0.75 else "slant"
    marker = rng.choice(MARKERS) if rng.random() < 0.4 else None
    return text, generator, state, marker


def megabyte_text(rng):
    """About 1 MB of UTF-8 in lines: Chinese as texts have it (4,000 characters of the basic
    block, the common ones much more often), with punctuation, ASCII, tabs and the odd emoji."""
    han = [chr(c) for c in rng.sample(range(0x4E00, 0x9FA6), 4000)]
    cumulative = list(itertools.accumulate(1 / (rank + 1) for rank in range(len(han))))
    punctuation = "，。、：；！？“”《》（）—"
    lines = []
    size = 0
    while size < 1_000_000:
        chars = []
        for _ in range(rng.randint(0, 80)):
            r = rng.random()
            chars.append(rng.choice(punctuation) if r < 0.1 else
                         rng.choice("abcXYZ019 ") if r < 0.13 else
                         rng.choice(["👍🏽", "🇨🇳", "𠮷", "\t"]) if r < 0.135 else
                         rng.choices(han, cum_weights=cumulative)[0])
        line = "".join(chars)
        lines.append(line)
        size += len(line.encode("utf-8")) + 1
    return "\n".join(lines)


# ---------------------------------------------------------------------------------------------
# The control table, read from the window's C++ header.

def control_table(header):
    """name -> (kind, caption in UTF-8, checked) for every control of the window."""
    source = open(header, encoding="utf-8").read()
    controls = {}
    entry = re.compile(r'\{Control::\w+, "([^"]+)", Kind::(\w+), (?:true|false), -?\d+, -?\d+, '
                       r'-?\d+, -?\d+,\s*((?:"[^"]*"\s*)+), \d+, (true|false),')
    for name, kind, caption, checked in entry.findall(source):
        literal = "".join(re.findall(r'"([^"]*)"', caption))
        raw = re.sub(rb"\\x([0-9A-Fa-f]{2})", lambda m: bytes([int(m.group(1), 16)]),
                     literal.encode("utf-8"))
        controls[name] = (kind, raw.decode("gbk"), checked == "true")
    address = re.search(r'kMakerAddress = "([^"]+)"', source)
    return controls, address.group(1) if address else None


def check_controls(page, header):
    controls, address = control_table(header)
    check(len(controls) == 22, f"the control table has {len(controls)} controls, not 22")
    shown = page.js("""
        const out = {};
        for (const id of arguments[0]) {
          const e = document.getElementById(id);
          if (!e) continue;
          const label = e.closest('label');
          out[id] = {
            caption: (e.matches('input, textarea') ? (label ? label.textContent : e.value)
                                                  : e.textContent).trim(),
            value: e.value === undefined ? null : e.value,
            checked: e.checked === undefined ? null : e.checked,
            disabled: !!e.disabled,
          };
        }
        return out;""", list(controls) + LAYOUT_BOXES + ["separator"])
    for name, (kind, caption, checked) in controls.items():
        s = shown.get(name)
        if not check(s is not None, f"no element with id {name}"):
            continue
        check(not s["disabled"], f"{name} is disabled at start")
        if kind in ("kMultiLineEdit", "kSingleLineEdit"):
            check(s["value"] == caption, f"{name} starts with {s['value']!r}, not {caption!r}")
        elif kind != "kGroupBox":
            check(s["caption"] == caption, f"{name} says {s['caption']!r}, not {caption!r}")
        if kind in ("kCheckBox", "kRadioButton"):
            check(s["checked"] == checked, f"{name} starts {'un' * checked}checked")
    for name in LAYOUT_BOXES:
        check(name in shown and shown[name]["checked"] is False,
              f"{name} is missing or on at start")
    check(shown.get("separator", {}).get("value") == "",
          "the separator box is missing or not empty")
    check(page.js("return document.activeElement.id") == "编辑框1", "the caret is not in 编辑框1")
    check(marker_panel_shown(page) == [False, False], "the marker panel or 缩 is in view at start")
    check(page.js("return document.title").startswith("Quillora v"), "the page's title")
    if address:
        href = page.el("按钮5").get_attribute("href")
        check(href == f"https://{address}/", f"按钮5 opens {href}, not the maker's site {address}")


def marker_panel_shown(page):
    return page.js("return [!document.getElementById('分组框1').hidden,"
                   " !document.getElementById('按钮1').hidden]")


def check_small_commands(page, command):
    page.el("按钮4").click()
    page.el("按钮4").click()  # absolute: twice is once
    check(marker_panel_shown(page) == [True, True], "选 does not show the marker panel and 缩")
    page.el("按钮1").click()
    check(marker_panel_shown(page) == [False, False], "缩 does not hide the marker panel")
    page.el("按钮4").click()

    # Focus in the custom marker box selects it; an empty custom marker decorates nothing.
    page.set_value("编辑框2", "中文")
    page.el("单选框2").click()
    page.type_into("编辑框4", "")
    radios = page.js("return ['单选框1', '单选框2', '单选框3'].map(id =>"
                     " document.getElementById(id).checked)")
    check(radios == [False, False, True], f"focus in 编辑框4 leaves the radio buttons {radios}")
    page.el("美化").click()
    time.sleep(0.3)
    check(page.value("编辑框2") == "中文", "an empty custom marker decorated 编辑框2")
    # Back to ¤ with the custom text kept; a double click decorates once.
    page.type_into("编辑框4", "<>")
    page.el("单选框2").click()
    check(page.value("编辑框4") == "<>", "choosing ¤ changed the custom marker's text")
    before = page.runs()
    ActionChains(page.d).double_click(page.el("美化")).perform()
    page.wait(lambda: page.runs() > before, 10, "the decoration")
    time.sleep(0.3)
    check(page.runs() == before + 1, "a double click on 美化 decorated twice")
    check(page.value("编辑框2") == command.run(["decorate", "--marker=¤"], "中文"),
          f"decorated with ¤: {page.value('编辑框2')!r}")

    # Copy takes the box as it is, edits included; paste replaces the whole input box, and an
    # empty clipboard empties it.
    page.type_into("编辑框2", "用户改过")
    page.el("按钮3").click()
    page.wait(lambda: page.clipboard() == "用户改过", 5, "the copy")
    page.set_value("编辑框2", "")
    page.el("按钮3").click()
    page.wait(lambda: page.clipboard() == "", 5, "the copy of an empty box")
    page.type_into("编辑框1", "旧文本")
    page.paste("")
    check(page.value("编辑框1") == "", "paste of an empty clipboard left 编辑框1 as it was")
    # Where the browser keeps the clipboard from the page, the input box is kept and selected
    # for the user's own paste; where it has no clipboard API, copy selects and copies.
    page.type_into("编辑框1", "旧文本")
    page.d.execute_cdp_cmd("Browser.setPermission", {
        "origin": page.base.rstrip("/"), "permission": {"name": "clipboard-read"},
        "setting": "denied"})
    page.el("按钮2").click()
    page.wait(lambda: "Ctrl+V" in page.el("status").text, 5, "the word about pasting by hand")
    kept = page.js("const b = document.getElementById('编辑框1');"
                   " return [b.value, b.selectionStart, b.selectionEnd, document.activeElement.id]")
    check(kept == ["旧文本", 0, 3, "编辑框1"], f"a refused paste leaves 编辑框1 as {kept}")
    page.d.execute_cdp_cmd("Browser.setPermission", {
        "origin": page.base.rstrip("/"), "permission": {"name": "clipboard-read"},
        "setting": "granted"})
    page.set_value("编辑框2", "旧式复制")
    page.js("navigator.clipboard.writeText = () => Promise.reject(new Error('no'))")
    page.el("按钮3").click()
    page.wait(lambda: page.clipboard() == "旧式复制", 5, "the copy without the clipboard API")
    page.js("delete navigator.clipboard.writeText")  # the browser's own again

    # The chat switch holds its three options on and gives each back as it was.
    page.set_options(default_state(**{"vertical-punctuation": True}))
    page.el("chat").click()
    held = page.js("return arguments[0].map(id => [document.getElementById(id).checked,"
                   " document.getElementById(id).disabled])", CHAT_OPTIONS)
    check(held == [[True, True]] * 3, f"the chat switch holds its options as {held}")
    page.el("chat").click()
    back = page.js("return arguments[0].map(id => document.getElementById(id).checked)",
                   CHAT_OPTIONS)
    check(back == [False, True, False], f"the chat switch gave its options back as {back}")


def dark(page, on):
    page.d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [
        {"name": "prefers-color-scheme", "value": "dark" if on else "light"}]})


def check_phone(page, shots):
    """A poem laid out for a chat with the marker panel open, photographed at desktop width,
    light and dark; then at a phone's width, where everything must stack and nothing stick out,
    photographed at the top and at the preview, light and dark."""
    page.set_options(default_state(chat=True, 选择框3=False, per_column=""))
    page.paste(PUNCTUATED_POEM)
    page.press("转换")
    if page.el("分组框1").get_attribute("hidden") is not None:
        page.el("按钮4").click()
    ActionChains(page.d).move_to_element(page.el("标签1")).perform()  # no control under the mouse
    for on in (False, True):
        dark(page, on)
        page.d.save_screenshot(os.path.join(shots, f"desktop-{'dark' if on else 'light'}.png"))
    dark(page, False)
    page.d.set_window_size(*PHONE)
    fit = page.js("""
        const r = id => document.getElementById(id).getBoundingClientRect();
        const width = document.documentElement.clientWidth;
        return {overflow: document.documentElement.scrollWidth - width,
                stacked: r('编辑框1').bottom <= r('转换').top && r('转换').bottom <= r('编辑框2').top
                         && r('编辑框2').bottom <= r('preview').top,
                inside: ['编辑框1', '编辑框2', '转换', '按钮3', 'chat', '编辑框4', 'status', 'preview',
                         'save-png', 'share'].every(
                    id => r(id).left >= 0 && r(id).right <= width)};""")
    check(fit["overflow"] <= 0, f"the page is {fit['overflow']} px wider than a phone")
    check(fit["stacked"], "on a phone the boxes, controls and preview do not stack")
    check(fit["inside"], "on a phone a control sticks out of the screen")
    for on in (False, True):
        dark(page, on)
        theme = "dark" if on else "light"
        page.js("window.scrollTo(0, 0)")
        page.d.save_screenshot(os.path.join(shots, f"phone-{theme}.png"))
        page.js("document.getElementById('preview').scrollIntoView(false)")
        page.d.save_screenshot(os.path.join(shots, f"phone-{theme}-result.png"))
    dark(page, False)
    page.d.set_window_size(*DESKTOP)


# ---------------------------------------------------------------------------------------------
# Alignment as rendered.

PUNCTUATED_POEM = "床前明月光，\n疑是地上霜。\n举头望明月，\n低头思故乡。"

# Rows where CJK punctuation meets (which browsers squeeze by default), the layout's two-space
# blanks, and the staircase: name, text, generator, options.
ALIGNMENT = [
    ("punctuation meeting in the rows of a poem for chats", PUNCTUATED_POEM, "classical",
     default_state(chat=True, 选择框3=False)),
    ("punctuation meeting in every sixth row", "床前明月光，疑是地上霜。举头望明月，低头思故乡。",
     "classical", default_state(per_column="6", 选择框3=False)),
    ("brackets and stops side by side", "『春』（夏）！：，、。“秋”", "classical",
     default_state(per_column="1", 选择框3=False)),
    ("the default blanks", "一二三四五六七", "classical", default_state(per_column="3", 选择框3=False)),
    ("blank columns of a poem in line columns", "春眠\n\n不觉晓处处，", "classical",
     default_state(**{"line-columns": True, "per_column": ""})),
    ("the staircase", "中文，字。词！（句）", "slant", default_state()),
]


def check_alignment(page, command, setup):
    """The alignment cases in this browser's fonts; prints what a blank would be without the
    page's own blank font, to show what the setup tests."""
    without = page.js("""
        const c = document.createElement('canvas').getContext('2d');
        const cells = getComputedStyle(document.documentElement).getPropertyValue('--cells');
        c.font = '16px ' + cells.replace(/"Quillora Blank",/, '');
        return c.measureText('  ').width / c.measureText('中').width;""")
    print(f"fonts: {setup}; two spaces in the output box's fonts without its blank font: "
          f"{without:.3f} of a character")
    for name, text, generator, state in ALIGNMENT:
        run_case(page, command, f"{name} ({setup})", text, generator, state, "paste", None, True)


def private_fontconfig(folder):
    """A fontconfig with one proportional CJK font and DejaVu (for Latin, as Debian's aliases
    want it), the monospace faces of the CJK font's collection rejected; None if none found."""
    fonts = [("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
              [f"Noto Sans Mono CJK {r}" for r in ("SC", "TC", "HK", "JP", "KR")]),
             ("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", ["WenQuanYi Micro Hei Mono"]),
             ("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", [])]
    found = next(((path, mono) for path, mono in fonts if os.path.exists(path)), None)
    if not found:
        return None
    path, mono = found
    os.makedirs(os.path.join(folder, "fonts"))
    os.symlink(path, os.path.join(folder, "fonts", os.path.basename(path)))
    if os.path.isdir("/usr/share/fonts/truetype/dejavu"):
        os.symlink("/usr/share/fonts/truetype/dejavu", os.path.join(folder, "fonts", "dejavu"))
    rejected = "".join(f"<pattern><patelt name=\"family\"><string>{family}</string></patelt>"
                       "</pattern>" for family in mono)
    conf = os.path.join(folder, "fonts.conf")
    with open(conf, "w", encoding="utf-8") as f:
        f.write(f"""<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>{folder}/fonts</dir>
  <cachedir>{folder}/cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <selectfont><rejectfont>{rejected}</rejectfont></selectfont>
</fontconfig>
""")
    return conf, os.path.basename(path)


def check_proportional_fonts(base, command):
    """The alignment cases again in a browser that has one proportional CJK font alone."""
    folder = tempfile.mkdtemp(prefix="quillora-fonts-")
    try:
        found = private_fontconfig(folder)
        if not check(found is not None, "no proportional CJK font for the second font setup"
                     " (tools/install-deps --all installs Noto Sans CJK)"):
            return
        conf, font = found
        driver = browser(base, {"FONTCONFIG_FILE": conf})
        try:
            page = Page(driver, base)
            page.open()
            check_alignment(page, command, f"{font} alone, proportional")
        finally:
            driver.quit()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


# ---------------------------------------------------------------------------------------------
# Refusals, pictures, settings, offline.

def check_refusals(page):
    """Each of the window's silent refusals is said beside the button pressed, in Chinese, and
    leaves the result before it in place but marked as old."""
    cases = [
        ("an empty text", "", "转换", default_state(), "没有文字"),
        ("an empty text for the staircase", "", "斜字", default_state(), "没有文字"),
        ("a count of 0", "中文", "转换", default_state(per_column="0"), "每列字数要是 1 到"),
        ("a count of -2", "中文", "转换", default_state(per_column="-2"), "每列字数要是 1 到"),
        ("a count of abc", "中文", "转换", default_state(per_column="abc"), "每列字数要是 1 到"),
        ("a count of 三", "中文", "转换", default_state(per_column="三"), "每列字数要是 1 到"),
    ]
    for name, text, button, state, said in cases:
        page.set_options(default_state())
        page.type_into("编辑框1", "一二三")
        page.press(button)
        before = page.value("编辑框2")
        check(not marked_old(page), f"{name}: a fresh result is marked as old")
        page.set_options(state)
        page.type_into("编辑框1", text)
        page.press(button)
        check(page.value("编辑框2") == before, f"{name}: the old result changed")
        check(marked_old(page), f"{name}: the old result is not marked as old")
        told(page, name, "status", button, said)
    # An empty custom marker, said beside the marker panel's button.
    if page.el("分组框1").get_attribute("hidden") is not None:
        page.el("按钮4").click()
    page.type_into("编辑框4", "")
    before = page.value("编辑框2")
    page.press("美化")
    check(page.value("编辑框2") == before, "an empty custom marker changed the output box")
    told(page, "an empty custom marker", "marker-status", "美化", "自定义标记是空的")
    # A result clears what was said.
    page.set_options(default_state())
    page.press("转换")
    check(page.el("status").text == "" and not marked_old(page),
          f"a result leaves {page.el('status').text!r} said, or the box marked as old")


def marked_old(page):
    return page.js("return document.getElementById('编辑框2').classList.contains('stale') &&"
                   " !document.getElementById('stale').hidden")


def told(page, name, where, button, said):
    """`where` says `said`, in view, as a refusal, beside `button`."""
    shown = page.js("""
        const [where, button] = [...arguments].map(id => document.getElementById(id));
        const w = where.getBoundingClientRect(), b = button.getBoundingClientRect();
        return [where.textContent, where.classList.contains('refusal'), w.height > 0,
                Math.max(0, w.top - b.bottom, b.top - w.bottom)];""", where, button)
    text, refusal, visible, gap = shown
    check(said in text and refusal and visible,
          f"{name}: {where} says {text!r} (refusal: {refusal}, visible: {visible}), not {said!r}")
    check(gap < 150, f"{name}: what was wrong is said {gap:.0f} px from {button}")


def decode_png(data):
    """Width, height and rows of RGB(A) bytes of an 8-bit, non-interlaced PNG."""
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "the picture is not a PNG")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    assert depth == 8 and colour in (2, 6) and interlace == 0, "an unexpected kind of PNG"
    n = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * n
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - n] if i >= n else 0
            b = prev[i]
            c = prev[i - n] if i >= n else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, [[tuple(r[x * n:x * n + 3]) for x in range(width)] for r in rows]


def picture_columns(width, height, pixels):
    """The columns of a classical picture: the x of its vertical lines (the frame's sides and
    the rules between the columns, which run the frame's height) and the height of the ink
    between each two of them."""
    ground = pixels[0][0]
    ink = [[sum(abs(a - b) for a, b in zip(p, ground)) > 90 for p in row] for row in pixels]
    xs = [x for x in range(width) if sum(ink[y][x] for y in range(height)) >= 0.75 * height]
    rules = []
    for x in xs:
        if rules and x - rules[-1][-1] <= 1:
            rules[-1].append(x)
        else:
            rules.append([x])
    if len(rules) < 2:
        return [], []
    x = rules[0][0]
    top = next(y for y in range(height) if ink[y][x])
    bottom = max(y for y in range(height) if ink[y][x])
    heights = []
    for left, right in zip(rules, rules[1:]):
        inked = [y for y in range(top + 8, bottom - 7)  # inside the frame's top and bottom
                 if any(ink[y][x] for x in range(left[-1] + 5, right[0] - 4))]
        heights.append(inked[-1] - inked[0] if inked else 0)
    return [sum(r) / len(r) for r in rules], heights


def download(page, button, folder, name):
    """Presses a button that saves a file; gives the file's bytes."""
    path = os.path.join(folder, name)
    if os.path.exists(path):
        os.remove(path)
    page.el(button).click()
    page.wait(lambda: os.path.exists(path) and os.path.getsize(path) > 0, 20, f"{name} to arrive")
    time.sleep(0.2)
    with open(path, "rb") as f:
        return f.read()


# Pieces of rows for the grid's law: characters that stand alone, and ones that join: marks,
# joiners, variation selectors, skin tones, flags, keycaps, Hangul jamo, a prepended mark.
GRID_PIECES = ["中", "，", "　", " ", "a", "\t", "﹁", "ｱ", "ﾞ", "한", "\u1100", "\u1161", "\u11a8",
               "e\u0301", "\u0301", "\u200d", "\ufe0f", "❤", "❤️", "👍🏽", "👨‍👩‍👧", "🇨🇳", "🇺",
               "1\ufe0f\u20e3", "𠮷", "\u0600", "\u0915\u094d", "\u3099", "\u302a", "©"]


def check_grid_law(page):
    """The grid that the preview and the pictures draw cuts every row where the browser's own
    grapheme segmenter does, on random rows, and gives each cell its width in half cells."""
    rng = random.Random(26)
    rows = ["".join(rng.choice(GRID_PIECES) for _ in range(rng.randint(0, 12)))
            for _ in range(400)]
    wrong = page.js("""
        const seg = new Intl.Segmenter('zh', {granularity: 'grapheme'});
        return arguments[0].filter(text => {
          const r = QuilloraGrid.build(text + '\\n').rows[0] || {count: 0, xs: [0]};
          const got = r.starts ? [...r.starts] : [...Array(r.count + 1).keys()];
          const want = [...seg.segment(text)].map(s => s.index).concat(text.length);
          let x = 0;
          const xs = want.slice(0, -1).map(i => {
            const at = x;
            const u = text.charCodeAt(i);
            x += u === 9 ? 2 - x % 2 : u >= 0x20 && u < 0x7f ? 1 : 2;
            return at;
          }).concat(x);
          return got.join() !== want.join() || [...r.xs].join() !== xs.join();
        });""", rows)
    check(not wrong, f"the grid cuts {len(wrong)} rows unlike the segmenter, such as {wrong[:3]!r}")


def check_pictures(page, downloads, shots):
    """保存图片 gives a PNG at twice the pixels with a column per column of the result (decoded
    here), SVG gives the same cells, and 分享 saves the PNG where files cannot be shared."""
    page.d.execute_cdp_cmd("Browser.setDownloadBehavior", {
        "behavior": "allow", "downloadPath": downloads})
    page.set_options(default_state(选择框3=False))
    page.paste("床前明月光疑是地上霜举头")  # three columns, the last of two characters
    page.press("转换")
    picture = download(page, "save-png", downloads, "quillora.png")
    with open(os.path.join(shots, "picture.png"), "wb") as f:
        f.write(picture)
    width, height, pixels = decode_png(picture)
    rules, heights = picture_columns(width, height, pixels)
    check(len(rules) == 4, f"the PNG has {len(rules) - 1} columns between its lines, not 3")
    if len(rules) == 4:
        pitches = [b - a for a, b in zip(rules, rules[1:])]
        check(max(pitches) - min(pitches) <= 2 and min(pitches) >= 48,
              f"the PNG's columns are {pitches} pixels wide")
        check(0.2 < heights[0] / max(heights) < 0.5 and min(heights[1:]) > 0.9 * max(heights),
              f"the ink in the PNG's columns is {heights} pixels high (the left one holds two"
              " characters, the others five)")
    svg = ET.fromstring(download(page, "save-svg", downloads, "quillora.svg"))
    texts = [(float(t.get("x")), t.text) for t in svg.iter("{http://www.w3.org/2000/svg}text")]
    xs = sorted({x for x, _ in texts})
    check(len(texts) == 12 and len(xs) == 3
          and "".join(t for x, t in sorted(texts, key=lambda t: -t[0]) if x == xs[0]) == "举头",
          f"the SVG's cells are {texts}")
    shared = download(page, "share", downloads, "quillora.png")
    check(shared[:8] == b"\x89PNG\r\n\x1a\n", "分享 saved no PNG where files cannot be shared")


def check_settings(page):
    """Every option is remembered across a reload, the texts are not; 恢复默认设置 forgets."""
    page.set_options(default_state(**{"选择框3": False, "选择框2": False, "per_column": "7",
                                      "vertical-punctuation": True, "separator": "｜",
                                      "standard": "s2hk"}))
    page.el("chat").click()
    if page.el("分组框1").get_attribute("hidden") is not None:
        page.el("按钮4").click()
    page.type_into("编辑框4", "★")
    page.el("单选框2").click()
    page.js("const s = document.getElementById('picture-theme'); s.value = 'dark';"
            " s.dispatchEvent(new Event('change'))")
    page.type_into("编辑框1", "不该记住的文字")
    page.press("转换")
    page.open()
    kept = page.js("""
        const e = id => document.getElementById(id);
        return [e('选择框1').checked, e('选择框2').checked, e('选择框3').checked, e('chat').checked,
                e('编辑框3').value, e('separator').value, e('单选框2').checked, e('编辑框4').value,
                e('picture-theme').value, e('standard').value, e('编辑框1').value,
                e('编辑框2').value];""")
    check(kept == [False, False, False, True, "7", "｜", True, "★", "dark", "s2hk", "", ""],
          f"after a reload the settings and texts are {kept}")
    page.el("chat").click()
    own = page.js("return arguments[0].map(id => document.getElementById(id).checked)",
                  CHAT_OPTIONS)
    check(own == [False, True, False], f"after a reload the chat switch gives back {own}")
    page.el("reset").click()
    page.open()
    options = page.options()
    check(options == {k: default_state()[k] for k in options}
          and page.value("编辑框3") == "5" and page.value("separator") == ""
          and page.value("standard") == ""
          and page.js("return document.getElementById('单选框1').checked"),
          "恢复默认设置 does not bring back the initial states")


def check_offline(page, command, server):
    """After a visit in which a phrase standard was chosen, with the network cut (Chromium's
    offline conditions, and the server gone), a reload shows a working page that converts by
    the table and by the standard."""
    page.open()
    page.wait(lambda: page.js("return document.body.dataset.offline === 'ready' &&"
                              " !!navigator.serviceWorker.controller"), 20,
              "the service worker to keep the page")
    page.choose_standard("s2twp")
    page.wait(lambda: page.js("return document.body.dataset.phrasesOffline") == "ready", 30,
              "the service worker to keep the phrase data")
    page.d.execute_cdp_cmd("Network.enable", {})
    page.d.execute_cdp_cmd("Network.emulateNetworkConditions", {
        "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    server.shutdown()
    server.server_close()
    page.open()
    check(page.js("return navigator.onLine") is False, "the browser is not offline")
    run_case(page, command, "offline, the defaults", "床前明月光，疑是地上霜。", "classical",
             default_state())
    run_case(page, command, "offline, a phrase standard", "鼠标和打印机的软件，头发发财。",
             "classical", default_state(standard="s2twp"))


def check_extras(page, command, site):
    """Ctrl+Enter, 清空, how the boxes wrap, a visible hint of one line for every option, and a
    page opened as a file."""
    page.set_options(default_state())
    page.type_into("编辑框1", "一二三四五六七")
    before = page.runs()
    ActionChains(page.d).key_down("\ue009").send_keys("\ue007").key_up("\ue009").perform()
    page.wait(lambda: page.runs() > before, 10, "Ctrl+Enter to lay the text out")
    compare("Ctrl+Enter", page.value("编辑框2"), command.run(classical_args(default_state()),
                                                             "一二三四五六七"), SENTINEL)
    check(page.value("编辑框1") == "一二三四五六七", "Ctrl+Enter changed the input box")
    page.el("clear").click()
    check(page.value("编辑框1") == "", "清空 left the input box as it was")

    page.set_value("编辑框1", "很长的一行" * 400)
    page.set_value("编辑框2", "很长的一行" * 400)
    fits = page.js("return ['编辑框1', '编辑框2'].map(id => { const b = document.getElementById(id);"
                   " return b.scrollWidth <= b.clientWidth; })")
    check(fits == [True, False], f"the boxes fit their lines as {fits}: the input box should wrap,"
          " the output box scroll sideways")
    page.set_value("编辑框1", "")
    page.set_value("编辑框2", "")

    if page.el("分组框1").get_attribute("hidden") is not None:
        page.el("按钮4").click()
    for size in (DESKTOP, PHONE):
        page.d.set_window_size(*size)
        hints = page.js("""
            return arguments[0].map(id => {
              const hint = document.getElementById(
                  document.getElementById(id).getAttribute('aria-describedby') || '');
              if (!hint) return [id, 'no hint'];
              const r = hint.getBoundingClientRect();
              const line = parseFloat(getComputedStyle(hint).lineHeight);
              return [id, r.height > 0 && r.height < 1.5 * line && r.right <= innerWidth ? '' :
                      `${r.width}x${r.height}`];
            }).filter(([, fault]) => fault);""", HINTED)
        check(not hints, f"options without a visible hint of one line at {size[0]} px: {hints}")
    page.d.set_window_size(*DESKTOP)

    page.d.get("file://" + os.path.abspath(os.path.join(site, "index.html")))
    said = page.el("status").text
    check("网址" in said, f"a page opened as a file says {said!r}")


# Every option and the element of its hint.
HINTED = ["选择框1", "选择框3", "standard", "选择框2", "编辑框3", "chat", "full-width-blanks",
          "vertical-punctuation", "line-columns", "left-to-right", "separator", "美化", "编辑框4",
          "picture-theme", "转换"]


def poem(rng, size):
    """A poem of `size` characters: lines of seven, with a comma or a stop at the end."""
    han = [chr(c) for c in range(0x4E00, 0x9FA6)]
    lines = []
    while sum(len(l) + 1 for l in lines) < size:
        lines.append("".join(rng.choice(han) for _ in range(7)) + rng.choice("，。"))
    return "\n".join(lines)[:size]


def preview_budget(page):
    """Prints how long the preview of a 5,000-character poem takes to draw after an option
    changes (the engine's layout and the drawing; a figure to read, not a limit)."""
    page.set_options(default_state(chat=True, 选择框3=False))
    page.set_value("编辑框2", "")
    text = poem(random.Random(5), 5000)
    times = []
    for i in range(4):
        # The count before the change, read in the same step as the change.
        before = page.js("""
            const before = Number(document.body.dataset.previews || 0);
            const box = document.getElementById('编辑框1');
            if (arguments[0]) {
              document.getElementById('left-to-right').click();
            } else {
              box.value = arguments[1];
              box.dispatchEvent(new Event('input'));
            }
            return before;""", i > 0, text)
        page.wait(lambda: int(page.js("return document.body.dataset.previews || '0'")) > before,
                  10, f"the preview ({i}), " + repr(page.js(
                      "return [document.body.dataset.previews, document.getElementById("
                      "'preview-note').textContent, quilloraErrors]")))
        times.append(float(page.js("return document.body.dataset.previewMs")))
    print("preview of a 5,000-character poem, 聊天用: drawn "
          + ", ".join(f"{t:.0f}" for t in times) + " ms after the pause that follows a change")


def check_sizes(site):
    """The bytes a browser fetches on a first visit, gzipped, for each build: every file of the
    page (all of which its service worker keeps) and one build of the engine; the phrase data,
    fetched only once a phrase standard is chosen, apart."""
    def gz(name):
        return len(gzip.compress(open(os.path.join(site, name), "rb").read(), 9))
    files = [f for f in os.listdir(site)
             if not f.startswith("quillora-") and not f.startswith(PHRASE_FILE)]
    page = sum(gz(f) for f in files)
    print(f"the page's own files ({len(files)}): {page / 1024:.1f} KiB gzipped")
    for build in ("simd", "portable"):
        total = page + gz(f"quillora-{build}.js") + gz(f"quillora-{build}.wasm")
        print(f"transfer with the {build} build: {total / 1024:.1f} KiB gzipped "
              f"(engine {gz(f'quillora-{build}.wasm') / 1024:.1f} KiB)")
        check(total <= TRANSFER_LIMIT, f"the page with the {build} build is {total} bytes gzipped")


# ---------------------------------------------------------------------------------------------
# Phrase standards: the choice beside 繁体, its data fetched on demand, the command's law, and
# the guesses marked in the preview.

PHRASE_FILE = "opencc.txt"
STANDARDS = ["s2t", "s2tw", "s2twp", "s2hk"]
PREVIEW_CELL = 24  # the preview's cell in CSS pixels, as app.js draws it


class Served:
    """What the test's server was asked for, and a fault it can be told to make: the phrase data
    refused (404) or sent late."""
    def __init__(self):
        self.paths = []
        self.refuse = False
        self.delay = 0


def logging_handler(served):
    class Handler(serve.Handler):
        def log_message(self, format, *args):
            served.paths.append(self.path)

        def send_head(self):
            if self.path.split("?")[0].endswith("/" + PHRASE_FILE):
                if served.refuse:
                    self.send_error(404)
                    return None
                time.sleep(served.delay)
            return super().send_head()
    return Handler


def standard_menu(header):
    """[(name, caption)] of the window's 繁体标准 submenu, from layout-menu.h beside the control
    table."""
    source = open(os.path.join(os.path.dirname(header), "layout-menu.h"), encoding="utf-8").read()
    body = source[source.index("kStandardMenu = {{"):]
    body = body[:body.index("}};")]
    menu = []
    for name, caption in re.findall(r'\{"([^"]*)",\s*((?:"[^"]*"\s*)+)\}', body):
        literal = "".join(re.findall(r'"([^"]*)"', caption))
        raw = re.sub(rb"\\x([0-9A-Fa-f]{2})", lambda m: bytes([int(m.group(1), 16)]),
                     literal.encode("utf-8"))
        menu.append([name, raw.decode("gbk")])
    return menu


def check_standard_choice(page, header):
    """The choice beside 繁体 has the window's entries, captions and order, the table first and
    chosen."""
    want = standard_menu(header)
    shown = page.js("return [...document.getElementById('standard').options]"
                    ".map(o => [o.value, o.textContent.trim(), o.selected])")
    check(len(want) == 5 and [o[:2] for o in shown] == want and shown[0][2],
          f"the standards offered are {shown}, not the window's {want}, the first chosen")


def phrases_state(page):
    return page.js("return document.body.dataset.phrases || null")


def check_phrase_data(page, command, served):
    """The phrase data is fetched only when a standard is chosen, with a word while it comes and
    when it cannot come (a press without it says so too); the size of that load is printed."""
    check(not any(PHRASE_FILE in p for p in served.paths) and phrases_state(page) is None,
          "the phrase data was fetched before a standard was chosen")
    served.refuse = True
    page.set_options(default_state())
    page.choose_standard("s2t")
    page.wait(lambda: phrases_state(page) == "failed", 20, "the fetch of the phrase data to fail")
    said = page.js("const e = document.getElementById('standard-status');"
                   " return [e.textContent, e.getBoundingClientRect().height > 0]")
    check("词典" in said[0] and said[1], f"a failed fetch of the phrase data says {said}")
    page.type_into("编辑框1", "干，后")
    page.press("转换")
    told(page, "a press without the phrase data", "status", "转换", "词典没有下载成功")

    served.refuse = False
    served.delay = 1  # seconds: long enough to see the word while it comes
    before = len(served.paths)
    page.choose_standard("s2tw")
    page.wait(lambda: phrases_state(page) == "loading", 5, "the phrase data to be on its way")
    said = page.el("standard-status").text
    check("正在下载词典" in said, f"while the phrase data comes the page says {said!r}")
    page.wait(lambda: phrases_state(page) == "ready", 30, "the phrase data")
    delay_ms, served.delay = served.delay * 1000, 0
    check(page.el("standard-status").text == "", "a word about the phrase data stays once it came")
    fetched = [p for p in served.paths[before:] if PHRASE_FILE in p]
    check(len(fetched) == 1, f"the phrase data was fetched as {fetched}")
    raw = os.path.getsize(os.path.join(page.site, PHRASE_FILE))
    gz = os.path.getsize(os.path.join(page.site, PHRASE_FILE + ".gz"))
    ms = float(page.js("return document.body.dataset.phrasesMs"))
    print(f"phrase data, fetched when a phrase standard is first chosen: {raw / 1024:.0f} KiB,"
          f" {gz / 1024:.0f} KiB gzipped as served; fetched and read in {ms - delay_ms:.0f} ms"
          f" after the server's delay of {delay_ms:.0f} ms")
    run_case(page, command, "the press after the failed fetch", "干，后", "classical",
             default_state(standard="s2tw"))


# Texts where words decide (the README's and the conversion issue's examples), a poem, and
# punctuation the other options turn.
PHRASE_CASES = [
    ("words decide", "头发发财，干净干部，里面，皇后，一只手表，理发", "s2t", default_state()),
    ("the README's sentence, 3 a column", "后来他说：“这里的面很好吃。”", "s2t",
     default_state(per_column="3")),
    ("Taiwan's words, for a chat", "鼠标和打印机的软件\n内存不足，请重启", "s2twp",
     default_state(chat=True)),
    ("Hong Kong, a separator, half width", "台风后，他们在里面吃面。ABC 123", "s2hk",
     default_state(separator="｜", 选择框2=False, 选择框1=True)),
    ("Taiwan, line columns left to right", POEM, "s2tw",
     default_state(**{"line-columns": True, "left-to-right": True, "per_column": ""})),
    ("繁体 off: the standard waits", "头发发财，干净干部", "s2t", default_state(选择框3=False)),
]


def check_phrase_law(page, command, rng, count, build=""):
    """With 繁体 and a phrase standard, 古文转换 is the command's `classical --convert NAME`, byte
    for byte: the cases above, and random texts and options for every standard."""
    for name, text, standard, state in PHRASE_CASES:
        state = dict(state, standard=standard)
        run_case(page, command, f"{build}{name} ({standard})", text, "classical", state, "paste",
                 None, False)
    for i in range(count):
        text, _, state, _ = random_case(rng)
        state["选择框3"] = True
        state["standard"] = rng.choice(STANDARDS)
        scripted_case(page, command, f"{build}{state['standard']}, random text {i} ({text!r})",
                      text, "classical", state, None)


def ambiguities(command, standard, text):
    r = subprocess.run([command.path, "convert", "-c", standard, "--ambiguities"],
                       input=text.encode("utf-8"), capture_output=True, check=True)
    return [json.loads(line) for line in r.stdout.decode("utf-8").splitlines()]


def underlines(page):
    """The underlines drawn in the preview, in the colour the page marks guesses with: [x0, x1,
    y0, y1] each, in CSS pixels of the canvas, read from its pixels."""
    return page.js("""
        const canvas = document.querySelector('#preview canvas');
        const { data, width, height } =
            canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
        const mark = arguments[0];
        const lines = [];
        const open = new Map();  // "x0,x1" -> the line that ran that way on the row above
        for (let y = 0; y < height; y++) {
          for (let x = 0; x < width; x++) {
            const marked = (i) => [0, 1, 2].every(c => data[(y * width + i) * 4 + c] === mark[c]);
            if (!marked(x)) continue;
            let end = x;
            while (end + 1 < width && marked(end + 1)) end++;
            const key = `${x},${end}`;
            let line = open.get(key);
            if (line && line[3] === y - 1) {
              line[3] = y;
            } else {
              line = [x, end, y, y];
              lines.push(line);
              open.set(key, line);
            }
            x = end;
          }
        }
        const r = devicePixelRatio;
        return lines.map(([x0, x1, y0, y1]) => [x0 / r, (x1 + 1) / r, y0 / r, (y1 + 1) / r]);
        """, [0x1b, 0x5f, 0xd0])


def tap(page, x, y):
    """A tap at (x, y) of the viewport, as the mouse gives it."""
    for kind in ("mousePressed", "mouseReleased"):
        page.d.execute_cdp_cmd("Input.dispatchMouseEvent", {
            "type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})


def guess_menu(page):
    """What the guess menu shows: None when hidden, else its caption, its candidates and the one
    pressed."""
    return page.js("""
        const menu = document.getElementById('guess-menu');
        if (menu.hidden) return null;
        const buttons = [...document.querySelectorAll('#guess-choices button')];
        return [document.getElementById('guess-caption').textContent,
                buttons.map(b => b.textContent),
                buttons.filter(b => b.getAttribute('aria-pressed') === 'true')
                    .map(b => b.textContent)];""")


def close_guess_menu(page):
    ActionChains(page.d).send_keys("\ue00c").perform()  # Escape
    check(guess_menu(page) is None, "Escape leaves the guess menu open")


def cell_point(page, index):
    """The viewport point at the middle of the preview's cell that holds the output box's UTF-16
    unit `index`, by the page's grid; the preview scrolled to show it."""
    return page.js("""
        const [index, cell] = arguments;
        const grid = QuilloraGrid.build(document.getElementById('编辑框2').value);
        const place = QuilloraGrid.locate(grid, index);
        const style = { kind: 'classical', rules: true, theme: 'light' };
        const box = QuilloraGrid.cellBox(grid, style, cell, ...place);
        const preview = document.getElementById('preview');
        preview.scrollIntoView({ block: 'center' });
        preview.scrollLeft = box.x - preview.clientWidth / 2;
        preview.scrollTop = box.y - preview.clientHeight / 2;
        preview.dispatchEvent(new Event('scroll'));
        return new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => {
          const at = preview.querySelector('canvas').getBoundingClientRect();
          done([at.left + box.x - preview.scrollLeft + box.width / 2,
                at.top + box.y - preview.scrollTop + box.height / 2]);
        })));""", index, PREVIEW_CELL)


def classical_places(converted, per_column):
    """A literal reference of the classical layout's places, for a text of characters that are a
    cell each, with the defaults (line breaks removed, right to left, two-space blanks, one
    column more than the whole columns the text fills): the result, and for each character of
    `converted` (line breaks excepted) the UTF-16 index of its cell in the result."""
    cells = [(i, ch) for i, ch in enumerate(converted) if ch != "\n"]
    columns = len(cells) // per_column + 1
    rows, where = [], {}
    at = 0
    for r in range(per_column):
        row = ""
        for j in reversed(range(columns)):
            k = j * per_column + r
            if k < len(cells):
                where[cells[k][0]] = at + len(row)
                row += cells[k][1]
            else:
                row += "  "
        rows.append(row)
        at += len(row) + 1
    return "".join(row + "\n" for row in rows), where


def check_guesses(page, command, downloads, shots):
    """A guess is underlined where the layout puts its character; a tap lists its candidates;
    choosing one changes that character in the output box and in the picture."""
    # Two guesses in a column: each underline is a guess, and a tap just above it opens that
    # guess's candidates.
    text = "干，后"
    page.set_options(default_state(standard="s2t"))
    page.paste(text)
    page.press("转换")
    want = ambiguities(command, "s2t", text)
    page.wait(lambda: page.js("return document.body.dataset.guesses") == str(len(want)), 10,
              "the guesses to be marked")
    page.js("document.getElementById('preview').scrollIntoView({block: 'center'})")
    lines = sorted(underlines(page), key=lambda u: u[2])
    check(len(lines) == len(want) == 2, f"{len(lines)} underlines drawn for the guesses {want}")
    at = page.js("const r = document.querySelector('#preview canvas').getBoundingClientRect();"
                 " return [r.left, r.top]")
    for line, guess in zip(lines, want):
        tap(page, at[0] + (line[0] + line[1]) / 2, at[1] + line[2] - PREVIEW_CELL / 2)
        menu = guess_menu(page)
        check(menu is not None and guess["source"] in menu[0] and menu[1] == guess["candidates"]
              and menu[2] == [guess["chosen"]],
              f"a tap on the underline of {guess} shows {menu}")
        close_guess_menu(page)

    # A longer text in columns of 4: every guess found where the layout puts it; one chosen.
    rng = random.Random(22)
    pieces = ["干", "后", "发", "面", "只", "里", "系", "台", "钟", "于", "了", "他", "说", "，", "。"]
    text = "".join(rng.choice(pieces) for _ in range(44))
    converted = command.run(["convert", "-c", "s2t"], text)
    want = ambiguities(command, "s2t", text)
    if not check(len(converted) == len(text) and len(want) > 8,
                 f"the guess text converts to {converted!r} with {len(want)} guesses"):
        return
    expected, where = classical_places(converted, 4)
    state = default_state(standard="s2t", per_column="4")
    page.set_options(state)
    page.paste(text)
    page.press("转换")
    compare("the guess text", page.value("编辑框2"), expected, SENTINEL)
    page.wait(lambda: page.js("return document.body.dataset.guesses") == str(len(want)), 10,
              "the guesses to be marked")
    for guess in want:
        x, y = cell_point(page, where[guess["column"] - 1])
        tap(page, x, y)
        menu = guess_menu(page)
        check(menu is not None and guess["source"] in menu[0] and menu[1] == guess["candidates"]
              and menu[2] == [guess["chosen"]],
              f"a tap on the cell of {guess} shows {menu}")
        close_guess_menu(page)

    # The last guess with a candidate found nowhere else in the text: chosen, it takes the
    # guess's place in the converted text, which the command lays out again.
    guess = next(g for g in reversed(want)
                 if any(c not in converted for c in g["candidates"]))
    candidate = next(c for c in guess["candidates"] if c not in converted)
    x, y = cell_point(page, where[guess["column"] - 1])
    tap(page, x, y)
    before = page.runs()
    page.js("[...document.querySelectorAll('#guess-choices button')]"
            ".find(b => b.textContent === arguments[0]).click()", candidate)
    page.wait(lambda: page.runs() > before, 10, "the layout with the candidate chosen")
    k = guess["column"] - 1
    chosen = converted[:k] + candidate + converted[k + 1:]
    compare(f"{guess['source']} chosen as {candidate}", page.value("编辑框2"),
            command.run(["classical", "--no-traditional", "-n", "4"], chosen), SENTINEL)
    check(not marked_old(page), "a candidate chosen marks the box as old")
    page.wait(lambda: page.js("return document.body.dataset.guesses") == str(len(want)), 10,
              "the guesses to be marked again")
    x, y = cell_point(page, where[k])
    tap(page, x, y)
    menu = guess_menu(page)
    check(menu is not None and menu[2] == [candidate], f"the chosen guess's menu shows {menu}")
    close_guess_menu(page)
    svg = ET.fromstring(download(page, "save-svg", downloads, "quillora.svg"))
    drawn = "".join(t.text for t in svg.iter("{http://www.w3.org/2000/svg}text"))
    check(candidate in drawn, f"the picture does not hold the candidate {candidate} chosen")

    # Photographs of a guess's candidates, at desktop and phone width, light and dark.
    for size, name in ((DESKTOP, "desktop"), (PHONE, "phone")):
        page.d.set_window_size(*size)
        for on in (False, True):
            dark(page, on)
            tap(page, *cell_point(page, where[k]))
            page.d.save_screenshot(os.path.join(shots, f"{name}-{'dark' if on else 'light'}"
                                                       "-guess.png"))
            close_guess_menu(page)
    dark(page, False)
    page.d.set_window_size(*DESKTOP)
    page.choose_standard("")


def check_only_local(page):
    elsewhere = page.js("""
        return performance.getEntriesByType('resource').map(e => e.name)
            .filter(n => !n.startsWith(location.origin));""")
    check(not elsewhere, f"the page loaded {elsewhere}")


def megabyte(page, command, text, build, standard=""):
    """Lays out 1 MB with the defaults (and a phrase standard), three times, printing how long
    each press took to show its result (a figure to read, not a limit), and compares the result
    with the command's."""
    state = default_state(standard=standard)
    page.set_options(state)
    page.paste(text)
    times = []
    for _ in range(3):
        page.set_value("编辑框2", SENTINEL)  # each press writes the box anew
        page.press("转换")
        times.append([float(t) for t in page.js(
            "return [document.body.dataset.ms, document.body.dataset.engineMs]")])
    started = time.monotonic()
    want = command.run(classical_args(state), text)
    command_ms = (time.monotonic() - started) * 1000
    shown, engine = (sorted(t[i] for t in times)[1] for i in (0, 1))
    by = f", 繁体 by {standard}" if standard else ""
    print(f"1 MB paste ({len(text.encode('utf-8'))} bytes), 古文转换{by}, {build} build: from the"
          f" press to the result drawn {times[0][0]:.0f} ms the first time, {shown:.0f} ms the"
          f" median of 3; the engine {engine:.0f} ms of it (the command, run whole:"
          f" {command_ms:.0f} ms)")
    compare(f"1 MB, {build}{by}", page.value("编辑框2"), want, SENTINEL)
    return page.value("编辑框2")


def browser(base, env=None):
    """Headless Chromium with a profile of its own and the clipboard allowed, fonts from the
    fontconfig that `env` names, if any."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    profile = tempfile.TemporaryDirectory(prefix="quillora-chromium-")
    for flag in CHROMIUM_FLAGS + [f"--user-data-dir={profile.name}",
                                  f"--window-size={DESKTOP[0]},{DESKTOP[1]}"]:
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER, env={**os.environ, **(env or {})}),
                              options=options)
    driver.profile = profile  # removed with the driver's quit below
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": CATCH_ERRORS})
    driver.execute_cdp_cmd("Browser.grantPermissions", {
        "origin": base.rstrip("/"),
        "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
    return driver


# Keeps the page's uncaught errors, which fail the test (script_errors).
CATCH_ERRORS = """
window.quilloraErrors = [];
addEventListener('error', (e) => quilloraErrors.push(String(e.message)));
addEventListener('unhandledrejection',
    (e) => quilloraErrors.push(String(e.reason && e.reason.stack || e.reason)));
"""


def script_errors(page):
    return page.js("return window.quilloraErrors || []")


def quit_browser(driver):
    driver.quit()
    driver.profile.cleanup()


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    site, quillora, header = sys.argv[1:4]
    shots = sys.argv[4] if len(sys.argv) == 5 else tempfile.mkdtemp(prefix="quillora-web-")
    os.makedirs(shots, exist_ok=True)
    downloads = tempfile.TemporaryDirectory(prefix="quillora-downloads-")
    command = Command(quillora)
    started = time.monotonic()
    check_sizes(site)

    served = Served()
    serve.Handler = logging_handler(served)
    server = serve.server(site)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_port}/"

    driver = browser(base)
    try:
        page = Page(driver, base, site)
        page.open()
        check_controls(page, header)
        check_standard_choice(page, header)
        check_only_local(page)

        for name, text, generator, state, how, marker, aligned in CASES:
            run_case(page, command, name, text, generator, state, how, marker, aligned)
        check_alignment(page, command, "the machine's fonts")
        check_refusals(page)
        check_phone(page, shots)

        rng = random.Random(936)
        for i in range(40):
            text, generator, state, marker = random_case(rng)
            scripted_case(page, command, f"random text {i} ({text!r}, {generator})", text,
                          generator, state, marker)

        check_phrase_data(page, command, served)
        check_phrase_law(page, command, random.Random(2226), 12)

        check_small_commands(page, command)
        check_grid_law(page)
        check_pictures(page, downloads.name, shots)
        check_guesses(page, command, downloads.name, shots)
        preview_budget(page)

        big = megabyte_text(random.Random(1))
        megabyte(page, command, big, "simd", "s2t")
        result = megabyte(page, command, big, "simd")
        page.d.save_screenshot(os.path.join(shots, "desktop-megabyte.png"))
        # Refusals beyond the window's say why and leave the box as it was: the staircase of a
        # megabyte would pass 2 GiB; a text with more different characters outside GBK than
        # the cells have codes for (the command refuses it too).
        page.press("斜字")
        check(page.value("编辑框2") == result, "the 1 MB staircase changed the output box")
        check("2 GB" in page.el("status").text, f"the refusal says {page.el('status').text!r}")
        rare = "".join(chr(0x20000 + i) for i in range(10000))  # CJK extension B, none in GBK
        page.paste(rare)
        page.press("转换")
        check(page.value("编辑框2") == result, "too many characters outside GBK wrote a result")
        check("GBK" in page.el("status").text, f"the refusal says {page.el('status').text!r}")
        refused = subprocess.run([quillora, "classical"], input=rare.encode("utf-8"),
                                 capture_output=True, check=False)
        check(refused.returncode == 1 and b"outside GBK" in refused.stderr,
              f"the command takes {len(rare)} characters outside GBK: {refused.stderr!r}")

        # The portable build gives the same results.
        page.open("?portable")
        megabyte(page, command, big, "portable")
        rng = random.Random(54)
        for i in range(10):
            text, generator, state, marker = random_case(rng)
            scripted_case(page, command, f"portable, random text {i} ({text!r}, {generator})",
                          text, generator, state, marker)
        check_phrase_law(page, command, random.Random(26), 3, "portable, ")

        check_settings(page)
        check_extras(page, command, site)
        check_proportional_fonts(base, command)
        check_offline(page, command, server)  # last: it stops the server
    except Exception:  # a failed step ends the run: say where
        traceback.print_exc()
        failures.append("the test stopped early")
    finally:
        quit_browser(driver)
        server.shutdown()
        downloads.cleanup()

    print(f"screenshots in {shots}; {time.monotonic() - started:.1f} s")
    if failures:
        print(f"{len(failures)} failed")
        sys.exit(1)
    print("all passed")


if __name__ == "__main__":
    main()
