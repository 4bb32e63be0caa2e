// Tells the scripts that photograph the running window where its controls are on the screen:
// once the window is shown, one line per control of the table, "NAME LEFT TOP WIDTH HEIGHT" in
// screen pixels at the window's DPI (names in UTF-8), then "dpi N". With "close" as its
// argument it closes the window instead.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "dpi.h"
#include "main-window.h"
#include "ui/control-table.h"

int main(int argc, char** argv) {
  using namespace quillora;
  HWND window = nullptr;
  for (int i = 0; i < 300; ++i) {  // 30 seconds
    window = FindWindowW(win32::kWindowClass, nullptr);
    if (window && IsWindowVisible(window)) break;
    Sleep(100);
  }
  if (!window) {
    std::fprintf(stderr, "window-probe: no Quillora window\n");
    return 1;
  }
  if (argc > 1 && std::strcmp(argv[1], "close") == 0) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    return 0;
  }
  const int dpi = win32::WindowDpi(window);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  const ui::ControlSpec& panel = ui::Entry(ui::Control::分组框1);
  for (const ui::ControlSpec& entry : ui::kControls) {
    int left = origin.x + ui::Scaled(entry.left, dpi);
    int top = origin.y + ui::Scaled(entry.top, dpi);
    if (entry.in_panel) {
      left += ui::Scaled(panel.left, dpi);
      top += ui::Scaled(panel.top, dpi);
    }
    std::printf("%s %d %d %d %d\n", entry.name.data(), left, top, ui::Scaled(entry.width, dpi),
                ui::Scaled(entry.height, dpi));
  }
  std::printf("dpi %d\n", dpi);
  return 0;
}
