// Tells the scripts that photograph the running window where its controls are on the screen:
// once the window is shown, one line per control of the table, "NAME LEFT TOP WIDTH HEIGHT" in
// screen pixels at the window's DPI (names in UTF-8), then "dpi N". With "close" as its
// argument it closes the window instead; with "message", it prints the text of the program's
// message box and presses its OK button; with "text NAME TEXT" it writes TEXT into the named
// control, as a paste would.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "cp936.h"
#include "dpi.h"
#include "main-window.h"
#include "ui/control-table.h"

namespace {

BOOL CALLBACK PrintStatic(HWND child, LPARAM) {
  wchar_t kind[16] = {};
  GetClassNameW(child, kind, 16);
  wchar_t text[1024] = {};
  if (lstrcmpiW(kind, L"Static") == 0 && GetWindowTextW(child, text, 1024) > 0) {
    char utf8[4096] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::printf("%s\n", utf8);
  }
  return TRUE;
}

// The message box titled as the program, looked for as long as the window is.
int Message() {
  const std::wstring title = quillora::win32::ToWide(quillora::ui::kWindowTitle);
  for (int i = 0; i < 300; ++i) {
    if (HWND box = FindWindowW(L"#32770", title.c_str())) {
      EnumChildWindows(box, PrintStatic, 0);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      return 0;
    }
    Sleep(100);
  }
  std::fprintf(stderr, "window-probe: no message box\n");
  return 1;
}

// The control of the table named `name` (UTF-8), found at its place in the window.
HWND ControlNamed(HWND window, const std::string& name) {
  using namespace quillora;
  const int dpi = win32::WindowDpi(window);
  for (const ui::ControlSpec& entry : ui::kControls) {
    if (entry.name != name || entry.in_panel) continue;
    const POINT centre{ui::Scaled(entry.left + entry.width / 2, dpi),
                       ui::Scaled(entry.top + entry.height / 2, dpi)};
    return ChildWindowFromPointEx(window, centre, CWP_SKIPINVISIBLE);
  }
  return nullptr;
}

// Writes a text into a control: "text NAME TEXT", read from the wide command line, where the
// names and texts beyond ASCII arrive whole.
int WriteText(HWND window) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 4) {
    std::fprintf(stderr, "window-probe: text NAME TEXT\n");
    return 1;
  }
  char name[256] = {};
  WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, name, sizeof name - 1, nullptr, nullptr);
  HWND control = ControlNamed(window, name);
  if (!control || control == window) {
    std::fprintf(stderr, "window-probe: no control %s\n", name);
    return 1;
  }
  SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3]));
  LocalFree(argv);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quillora;
  if (argc > 1 && std::strcmp(argv[1], "message") == 0) return Message();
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
  if (argc > 1 && std::strcmp(argv[1], "text") == 0) return WriteText(window);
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
