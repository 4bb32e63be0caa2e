#!/usr/bin/env python3
"""Makes the output box's blank font and puts it into the page's style sheet:

    gen-blank-font.py STYLE_IN STYLE_OUT [FONT_OUT]

The font holds one glyph, the ASCII space, half an em wide. The style sheet names it first for
the output box with a unicode-range of U+0020 only, so that a blank of two spaces is exactly one
cell wide whatever font draws the Chinese: no system font decides the width of a space. It goes
into the style sheet as a data URL (where STYLE_IN says @QUILLORA_BLANK_FONT@), so the page needs
no request for it and draws no frame with the wrong blanks. FONT_OUT keeps a copy of the font.
"""
import base64
import io
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

FAMILY = "Quillora Blank"
UNITS_PER_EM = 1000
ADVANCE = UNITS_PER_EM // 2  # half a cell: two spaces make one blank cell
ASCENT, DESCENT = 880, 120   # those of the common CJK fonts, as this font leads the line
FIXED_DATE = 3786825600      # 2024-01-01 in the font's seconds since 1904


def blank_font():
    fb = FontBuilder(UNITS_PER_EM, isTTF=True)
    fb.setupGlyphOrder([".notdef", "space"])
    fb.setupCharacterMap({0x20: "space"})
    empty = TTGlyphPen(None).glyph()
    fb.setupGlyf({".notdef": empty, "space": empty})
    fb.setupHorizontalMetrics({".notdef": (ADVANCE, 0), "space": (ADVANCE, 0)})
    fb.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT)
    fb.setupNameTable({"familyName": FAMILY, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=ASCENT, sTypoDescender=-DESCENT, sTypoLineGap=0,
                usWinAscent=ASCENT, usWinDescent=DESCENT, achVendID="QUIL",
                ulUnicodeRange1=1, fsType=0)
    fb.setupPost()
    # The same bytes every build: a fixed date rather than the time of the build.
    fb.font["head"].created = fb.font["head"].modified = FIXED_DATE
    fb.font.recalcTimestamp = False
    out = io.BytesIO()
    fb.save(out)
    return out.getvalue()


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    font = blank_font()
    url = "data:font/ttf;base64," + base64.b64encode(font).decode("ascii")
    style = open(sys.argv[1], encoding="utf-8").read()
    if "@QUILLORA_BLANK_FONT@" not in style:
        sys.exit(f"{sys.argv[1]} has no @QUILLORA_BLANK_FONT@")
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write(style.replace("@QUILLORA_BLANK_FONT@", url))
    if len(sys.argv) == 4:
        with open(sys.argv[3], "wb") as f:
            f.write(font)


if __name__ == "__main__":
    main()
