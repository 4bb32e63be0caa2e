// The window's DPI and the default GUI font at that DPI. The functions that only newer systems
// have are looked up when first needed, so the program still starts where they are missing.
#pragma once

#include <windows.h>

namespace quillora::win32 {

// The DPI the window is shown at (GetDpiForWindow); the screen's where the system has no DPI
// per window.
int WindowDpi(HWND hwnd);

// The default GUI font's face at the size for a DPI. At the DPI the stock font was made for it
// is the stock object itself; at any other, a font of its own, deleted with this object.
class GuiFont {
 public:
  explicit GuiFont(int dpi);
  GuiFont(const GuiFont&) = delete;
  GuiFont& operator=(const GuiFont&) = delete;
  ~GuiFont();
  HFONT handle() const { return font_; }

 private:
  HFONT font_;
  bool owned_;
};

}  // namespace quillora::win32
