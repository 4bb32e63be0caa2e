// The font of the window's text boxes: a face in which a Chinese character is exactly as wide as
// two ASCII spaces, so that the layout's blank cells of two spaces line up with the characters
// beside them. The interface font is proportional wherever the system's interface is not Chinese
// (and under Wine), and there two spaces are about half a character wide.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace quillora::win32 {

// A cell's width at 96 DPI: the 9-point size of Chinese interfaces, the size SimSun is drawn
// at there. It scales with the DPI to the nearest even number of pixels, so that half a cell is
// a whole pixel.
inline constexpr int kCellPixels = 12;

// The faces tried first, in this order; after them every Chinese face the system has.
inline constexpr const wchar_t* kPreferredCellFaces[] = {L"NSimSun", L"SimSun"};

int CellPixels(int dpi);

// Whether, in `font`, a Chinese character (and the ideographic space) is exactly two ASCII spaces
// wide, and ASCII has one width: a character cell is two columns of text.
bool HasTwoColumnCells(HDC dc, HFONT font);

// The text boxes' font for a DPI: the first of kPreferredCellFaces, then of the system's Chinese
// faces, that has two-column cells at that size. Where none has, handle() is null and the boxes
// keep the interface font.
class CellFont {
 public:
  explicit CellFont(int dpi);
  CellFont(const CellFont&) = delete;
  CellFont& operator=(const CellFont&) = delete;
  ~CellFont();
  HFONT handle() const { return font_; }
  const std::wstring& face() const { return face_; }

 private:
  HFONT font_ = nullptr;
  std::wstring face_;
};

// The faces CellFont tries, in order: kPreferredCellFaces, then the system's faces for Chinese
// (no vertical '@' faces), sorted by name.
std::vector<std::wstring> CellFaceCandidates(HDC dc);

}  // namespace quillora::win32
