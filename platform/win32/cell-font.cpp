/*
 * Chooses the text boxes' font by trying candidate faces in order at a DPI-scaled pixel size and
 * keeping the first that passes the width test. Every measurement is made on one screen DC, and
 * two scope classes release that DC and put back the previously selected object when they end.
 * Each font that fails the test is deleted at once; CellFont owns the font it keeps and deletes it
 * in its destructor.
 */
#include "cell-font.h"

#include <algorithm>
#include <string_view>

#include "ui/control-table.h"

namespace quillora::win32 {

namespace {

// A screen DC for measuring, released with this object.
class ScreenDc {
 public:
  ScreenDc() : dc_(GetDC(nullptr)) {}
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  ~ScreenDc() { ReleaseDC(nullptr, dc_); }
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// A font selected into a DC for as long as this object lives.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;
  // Selecting the old object back leaves the DC as it was, so the font is no longer selected into
  // it when it is deleted.
  ~Selected() { SelectObject(dc_, old_); }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

int Width(HDC dc, std::wstring_view text) {
  SIZE size{};
  // Gives -1 on failure, which no measured width equals, so a font that cannot be measured fails
  // HasTwoColumnCells.
  if (!GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size)) return -1;
  return size.cx;
}

HFONT CreateCellFont(const std::wstring& face, int pixels) {
  LOGFONTW lf{};
  lf.lfHeight = -pixels;  // the em, which is a Chinese character's width
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = DEFAULT_QUALITY;
  // At most LF_FACESIZE - 1 characters are copied, so the zero-initialised struct keeps its
  // terminating zero even for a long name.
  face.copy(lf.lfFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

int CALLBACK AddFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM list) {
  const std::wstring face = lf->lfFaceName;
  // Faces with an empty name are skipped as well; returning 1 keeps the enumeration going.
  if (!face.empty() && face[0] != L'@')
    reinterpret_cast<std::vector<std::wstring>*>(list)->push_back(face);
  return 1;
}

}  // namespace

int CellPixels(int dpi) {
  const int twice_base = 2 * ui::kBaseDpi;
  // Halving, rounding to the nearest whole number and doubling gives the nearest even number to 12
  // × dpi / 96: at 120 DPI, (1440 + 96) / 192 = 8, so the cell is 16 pixels; at 96 DPI, 1248 / 192
  // = 6, so 12.
  return 2 * ((kCellPixels * dpi + ui::kBaseDpi) / twice_base);
}

bool HasTwoColumnCells(HDC dc, HFONT font) {
  const Selected selected(dc, font);
  constexpr wchar_t kHan = L'\u4E2D';  // 中
  WORD glyph = 0;
  // With GGI_MARK_NONEXISTING_GLYPHS, a character the font lacks reports the glyph index 0xFFFF,
  // and such a font is refused.
  if (GetGlyphIndicesW(dc, &kHan, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) != 1 || glyph == 0xFFFF) {
    return false;
  }
  const int two_columns = Width(dc, L"  ");
  if (two_columns <= 0 || two_columns % 2 != 0) return false;
  // The ideograph and the ideographic space must each fill one cell; pairs of wide, narrow and
  // digit ASCII letters must fill the same width, which proves ASCII has a single width.
  for (std::wstring_view same : {L"\u4E2D", L"\u3000", L"MM", L"ii", L"00"}) {
    if (Width(dc, same) != two_columns) return false;
  }
  return true;
}

std::vector<std::wstring> CellFaceCandidates(HDC dc) {
  std::vector<std::wstring> system;
  LOGFONTW wanted{};
  wanted.lfCharSet = GB2312_CHARSET;
  EnumFontFamiliesExW(dc, &wanted, AddFace, reinterpret_cast<LPARAM>(&system), 0);
  std::sort(system.begin(), system.end());
  // The enumeration can report a face more than once; after sorting, unique leaves each name once.
  system.erase(std::unique(system.begin(), system.end()), system.end());
  // The preferred faces keep their places at the front, and a system face is added only when it is
  // not already among them.
  std::vector<std::wstring> faces(std::begin(kPreferredCellFaces), std::end(kPreferredCellFaces));
  for (const std::wstring& face : system) {
    if (std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
  }
  return faces;
}

CellFont::CellFont(int dpi) {
  const ScreenDc screen;
  const int pixels = CellPixels(dpi);
  for (const std::wstring& face : CellFaceCandidates(screen.get())) {
    HFONT font = CreateCellFont(face, pixels);
    if (!font) continue;
    if (HasTwoColumnCells(screen.get(), font)) {
      font_ = font;
      face_ = face;
      return;
    }
    // When no candidate passes, font_ stays null and face_ stays empty.
    DeleteObject(font);
  }
}

CellFont::~CellFont() {
  if (font_) DeleteObject(font_);
}

}  // namespace quillora::win32
