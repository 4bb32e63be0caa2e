/*
 * Finds the window's DPI, preferring GetDpiForWindow when user32 exports it and falling back to
 * the screen's LOGPIXELSY, and makes the GUI font for a DPI by scaling the stock font's metrics.
 */
#include "dpi.h"

namespace quillora::win32 {

namespace {

// The DPI of the screen, which the stock objects are made for.
int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

}  // namespace

int WindowDpi(HWND hwnd) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  // Looked up once, on the first call; where it is missing, or where it gives 0, the screen's DPI
  // is used.
  static const auto get_dpi_for_window = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (get_dpi_for_window) {
    if (const UINT dpi = get_dpi_for_window(hwnd)) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

GuiFont::GuiFont(int dpi)
    : font_(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))), owned_(false) {
  const int stock_dpi = ScreenDpi();
  if (dpi == stock_dpi) return;
  LOGFONTW face{};
  if (!GetObjectW(font_, sizeof face, &face)) return;
  // MulDiv rounds: a height of -12 at 96 DPI becomes -18 at 144 DPI.
  face.lfHeight = MulDiv(face.lfHeight, dpi, stock_dpi);
  face.lfWidth = MulDiv(face.lfWidth, dpi, stock_dpi);
  if (HFONT scaled = CreateFontIndirectW(&face)) {
    font_ = scaled;
    owned_ = true;
  }
}

GuiFont::~GuiFont() {
  if (owned_) DeleteObject(font_);
}

}  // namespace quillora::win32
