// The real MainWindow, driven by messages and synthetic keys (run under Wine on Linux).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cell-font.h"
#include "clipboard.h"
#include "cp936.h"
#include "dpi.h"
#include "link-label.h"
#include "main-window.h"
#include "quillora/classical.h"
#include "quillora/slanted.h"
#include "ui/control-table.h"
#include "ui/layout-menu.h"

namespace quillora::win32 {
namespace {

using ui::Entry;
using ui::Kind;
using ui::Scaled;

// Texts in UTF-16, as the window system holds them.
const std::wstring k一二三四五六七 = L"\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u4E03";

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<MainWindow>();
    ASSERT_TRUE(window_->Create(GetModuleHandleW(nullptr)));
    window_->platform().open_address = [this](const std::wstring& a) { opened_.push_back(a); };
    window_->Show();
    Pump();
  }
  void TearDown() override {
    if (dc_) ReleaseDC(nullptr, dc_);
    window_.reset();
    Pump();
  }

  HWND W() const { return window_->handle(); }
  HWND C(Control c) const { return window_->control(c); }

  // Handles every message waiting, as the message loop would.
  void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (window_ && window_->PreTranslate(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  // A key pressed on the control that has the focus, with Shift held or not.
  void Press(WPARAM key, bool shift = false) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    HWND target = GetFocus() ? GetFocus() : W();
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 0xC0000001);
    Pump();
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
  }

  void Click(Control c) {
    SendMessageW(C(c), BM_CLICK, 0, 0);
    Pump();
  }

  std::wstring Text(Control c) {
    std::wstring s(GetWindowTextLengthW(C(c)) + 1, L'\0');
    s.resize(GetWindowTextW(C(c), s.data(), static_cast<int>(s.size())));
    return s;
  }
  void SetText(Control c, const std::wstring& s) { SetWindowTextW(C(c), s.c_str()); }
  bool Checked(Control c) { return SendMessageW(C(c), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  const char* Name(HWND h) {
    for (const ui::ControlSpec& s : ui::kControls) {
      if (C(s.id) == h) return s.name.data();
    }
    return "(none)";
  }
  RECT Outer() {
    RECT rc;
    GetWindowRect(W(), &rc);
    return rc;
  }

  // A DC of the screen, for measuring fonts.
  HDC Dc() {
    if (!dc_) dc_ = GetDC(nullptr);
    return dc_;
  }

  LOGFONTW FontOf(Control c) {
    LOGFONTW face{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(C(c), WM_GETFONT, 0, 0)), sizeof face, &face);
    return face;
  }

  // Every control where the table puts it, scaled to the DPI.
  void ExpectPlacedAt(int dpi) {
    for (const ui::ControlSpec& entry : ui::kControls) {
      SCOPED_TRACE(entry.name.data());
      HWND parent = entry.in_panel ? C(Control::分组框1) : W();
      RECT rc;
      GetWindowRect(C(entry.id), &rc);
      MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
      EXPECT_EQ(rc.left, Scaled(entry.left, dpi));
      EXPECT_EQ(rc.top, Scaled(entry.top, dpi));
      EXPECT_EQ(rc.right - rc.left, Scaled(entry.width, dpi));
      EXPECT_EQ(rc.bottom - rc.top, Scaled(entry.height, dpi));
    }
  }

  std::unique_ptr<MainWindow> window_;
  std::vector<std::wstring> opened_;
  HDC dc_ = nullptr;
};

std::string Narrow(const std::wstring& wide) {
  std::string s(wide.size() * 3 + 1, '\0');
  s.resize(WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), s.data(),
                               static_cast<int>(s.size()), nullptr, nullptr));
  return s;
}

// The clipboard's Unicode text, or "(none)".
std::wstring ClipboardText() {
  std::wstring got = L"(none)";
  if (!OpenClipboard(nullptr)) return L"(busy)";
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    got = static_cast<const wchar_t*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return got;
}

TEST_F(WindowTest, TheWindowItself) {
  wchar_t title[64];
  GetWindowTextW(W(), title, 64);
  EXPECT_STREQ(title, L"Quillora v1.01");
  const RECT rc = Outer();
  EXPECT_EQ(rc.right - rc.left, 440);
  EXPECT_EQ(rc.bottom - rc.top, 305);
  EXPECT_EQ(rc.left, (GetSystemMetrics(SM_CXSCREEN) - 440) / 2);
  EXPECT_EQ(rc.top, (GetSystemMetrics(SM_CYSCREEN) - 305) / 2);
  const LONG_PTR style = GetWindowLongPtrW(W(), GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_EQ(GetWindow(W(), GW_OWNER), nullptr);
  EXPECT_FALSE(GetWindowLongPtrW(W(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_NE(FindResourceW(nullptr, L"DEFAULT_ICON", RT_GROUP_ICON), nullptr);
  EXPECT_NE(GetClassLongPtrW(W(), GCLP_HICON), 0u);
  EXPECT_NE(GetClassLongPtrW(W(), GCLP_HICONSM), 0u);
  EXPECT_EQ(GetFocus(), C(Control::编辑框1));
}

TEST_F(WindowTest, EveryControlAsTheTableSays) {
  for (const ui::ControlSpec& entry : ui::kControls) {
    SCOPED_TRACE(entry.name.data());
    HWND h = C(entry.id);
    ASSERT_NE(h, nullptr);
    HWND parent = entry.in_panel ? C(Control::分组框1) : W();
    EXPECT_EQ(GetParent(h), parent);
    RECT rc;
    GetWindowRect(h, &rc);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    EXPECT_EQ(rc.left, entry.left);
    EXPECT_EQ(rc.top, entry.top);
    EXPECT_EQ(rc.right - rc.left, entry.width);
    EXPECT_EQ(rc.bottom - rc.top, entry.height);
    EXPECT_EQ(Text(entry.id), ToWide(entry.caption));
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_TRUE(IsWindowEnabled(h));
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
    if (entry.kind == Kind::kMultiLineEdit) {
      EXPECT_TRUE(HasTwoColumnCells(Dc(), font)) << "font " << Narrow(FontOf(entry.id).lfFaceName);
    } else {
      EXPECT_EQ(font, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    }
    const LONG_PTR style = GetWindowLongPtrW(h, GWL_STYLE);
    const LONG_PTR ex = GetWindowLongPtrW(h, GWL_EXSTYLE);
    EXPECT_EQ((style & WS_TABSTOP) != 0, entry.tab != 0);
    wchar_t cls[64];
    GetClassNameW(h, cls, 64);
    switch (entry.kind) {
      case Kind::kMultiLineEdit:
        EXPECT_STREQ(cls, L"Edit");
        EXPECT_TRUE(style & ES_MULTILINE);
        EXPECT_TRUE(style & ES_WANTRETURN);
        EXPECT_TRUE(style & WS_HSCROLL);
        EXPECT_TRUE(style & WS_VSCROLL);
        EXPECT_TRUE(ex & WS_EX_CLIENTEDGE);
        EXPECT_GE(static_cast<DWORD>(SendMessageW(h, EM_GETLIMITTEXT, 0, 0)), 0x7FFFFFFEu);
        break;
      case Kind::kSingleLineEdit:
        EXPECT_STREQ(cls, L"Edit");
        EXPECT_FALSE(style & (ES_MULTILINE | WS_HSCROLL | WS_VSCROLL | ES_READONLY | ES_PASSWORD));
        EXPECT_TRUE(style & ES_AUTOHSCROLL);
        EXPECT_TRUE(ex & WS_EX_CLIENTEDGE);
        EXPECT_GE(static_cast<DWORD>(SendMessageW(h, EM_GETLIMITTEXT, 0, 0)), 0x7FFFFFFEu);
        break;
      case Kind::kLabel:
        EXPECT_STREQ(cls, L"Static");
        break;
      case Kind::kButton:
        EXPECT_STREQ(cls, L"Button");
        EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON);  // never a default button
        break;
      case Kind::kCheckBox:
        EXPECT_EQ(style & BS_TYPEMASK, BS_AUTOCHECKBOX);
        EXPECT_EQ(Checked(entry.id), entry.checked);
        break;
      case Kind::kRadioButton:
        EXPECT_EQ(style & BS_TYPEMASK, BS_AUTORADIOBUTTON);
        EXPECT_EQ(Checked(entry.id), entry.checked);
        break;
      case Kind::kGroupBox:
        EXPECT_EQ(style & BS_TYPEMASK, BS_GROUPBOX);
        break;
      case Kind::kLinkLabel:
        EXPECT_STREQ(cls, kLinkLabelClass);
        EXPECT_EQ(GetClassLongPtrW(h, GCL_STYLE) & CS_DBLCLKS, static_cast<ULONG_PTR>(CS_DBLCLKS));
        EXPECT_FALSE(IsLinkLabelHot(h));
        break;
    }
  }
}

// The manifest is in force: the system reads its DPI setting, and the common controls are
// version 6 from the side-by-side store rather than the system folder's older ones.
TEST_F(WindowTest, TheManifestIsInForce) {
  wchar_t setting[64] = L"";
  SIZE_T written = 0;
  ASSERT_TRUE(QueryActCtxSettingsW(0, nullptr,
                                   L"http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                                   L"dpiAwareness", setting, 64, &written));
  EXPECT_STREQ(setting, L"PerMonitorV2, PerMonitor");
  EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()),
            DPI_AWARENESS_PER_MONITOR_AWARE);
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(GetModuleHandleW(L"comctl32.dll"), path, MAX_PATH);
  CharLowerW(path);
  EXPECT_NE(std::wstring(path).find(L"\\winsxs\\"), std::wstring::npos) << path;
}

// Everything at the DPI the window is shown at: 96 in the usual test prefix, 144 in the other.
TEST_F(WindowTest, DpiEverythingScaledToTheWindowsDpi) {
  const int dpi = window_->dpi();
  EXPECT_EQ(dpi, WindowDpi(W()));
  ExpectPlacedAt(dpi);
  RECT rc = Outer();
  EXPECT_EQ(rc.right - rc.left, Scaled(440, dpi));
  EXPECT_EQ(rc.bottom - rc.top, Scaled(305, dpi));
  EXPECT_EQ(rc.left, (GetSystemMetrics(SM_CXSCREEN) - Scaled(440, dpi)) / 2);
  EXPECT_EQ(rc.top, (GetSystemMetrics(SM_CYSCREEN) - Scaled(305, dpi)) / 2);
  LOGFONTW stock{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof stock, &stock);
  EXPECT_STREQ(FontOf(Control::转换).lfFaceName, stock.lfFaceName);

  // Nothing is clipped: the bottom row of buttons lies inside the client area, and the panel
  // comes into view whole when the window is widened.
  RECT client;
  GetClientRect(W(), &client);
  for (Control c : {Control::按钮2, Control::按钮3, Control::按钮4, Control::按钮5}) {
    EXPECT_LE(Scaled(Entry(c).top + Entry(c).height, dpi), client.bottom) << Entry(c).name;
  }
  Click(Control::按钮4);
  rc = Outer();
  EXPECT_EQ(rc.right - rc.left, Scaled(540, dpi));
  EXPECT_EQ(rc.bottom - rc.top, Scaled(305, dpi));
  GetClientRect(W(), &client);
  const ui::ControlSpec& panel = Entry(Control::分组框1);
  EXPECT_GE(client.right, Scaled(panel.left, dpi) + Scaled(panel.width, dpi));
  EXPECT_GE(client.right, Scaled(Entry(Control::按钮1).left + Entry(Control::按钮1).width, dpi));
  Click(Control::按钮1);
  EXPECT_EQ(Outer().right - Outer().left, Scaled(438, dpi));
}

// Where the ink of each line of a multi-line edit box lies, from the pixels of the box as drawn:
// the leftmost and rightmost column of pixels in the line's band that are clearly darker than the
// white background (antialiased thin strokes are light grey).
struct Ink {
  int left = -1, right = -1;
};

std::vector<Ink> LineInk(HWND box, int lines) {
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  RECT client;
  GetClientRect(box, &client);
  const int width = client.right, height = client.bottom;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(box);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, picture);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  GdiFlush();
  // The lines' bands: each line's top, and the height of a line in the box's font.
  TEXTMETRICW metrics{};
  HGDIOBJ old_font =
      SelectObject(screen, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
  GetTextMetricsW(screen, &metrics);
  SelectObject(screen, old_font);
  std::vector<Ink> ink(static_cast<std::size_t>(lines));
  const auto* pixel = static_cast<const std::uint32_t*>(bits);
  for (int line = 0; line < lines; ++line) {
    const LRESULT first = SendMessageW(box, EM_LINEINDEX, line, 0);
    const int top = HIWORD(SendMessageW(box, EM_POSFROMCHAR, first, 0));
    for (int y = std::max(top, 0); y < std::min(top + static_cast<int>(metrics.tmHeight), height);
         ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint32_t p = pixel[y * width + x];
        const int grey = ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3;
        if (grey >= 192) continue;
        Ink& in = ink[static_cast<std::size_t>(line)];
        if (in.left < 0 || x < in.left) in.left = x;
        in.right = std::max(in.right, x);
      }
    }
  }
  SelectObject(memory, old);
  DeleteObject(picture);
  DeleteDC(memory);
  ReleaseDC(box, screen);
  return ink;
}

// Whether the rows of a page whose first row is full and whose other rows start with one blank
// cell line up in the box's font: every row ends where the first does, and the others start a
// character's width further in, each within a quarter of a character (glyphs differ a little).
testing::AssertionResult RowsLineUp(HWND box, int rows) {
  HDC dc = GetDC(box);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
  SIZE han{};
  GetTextExtentPoint32W(dc, L"\u4E2D", 1, &han);
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  const int cell = han.cx;
  const std::vector<Ink> ink = LineInk(box, rows);
  std::string spans;
  for (const Ink& i : ink) spans += " " + std::to_string(i.left) + ".." + std::to_string(i.right);
  bool aligned = cell > 0 && ink[0].left >= 0;
  for (std::size_t row = 1; row < ink.size(); ++row) {
    aligned = aligned && std::abs(ink[row].right - ink[0].right) * 4 <= cell &&
              std::abs(ink[row].left - (ink[0].left + cell)) * 4 <= cell;
  }
  if (aligned) return testing::AssertionSuccess() << "cell " << cell << ", rows" << spans;
  return testing::AssertionFailure() << "cell " << cell << ", rows" << spans;
}

// A page whose last column is short, photographed in the output box: its blank cells of two
// spaces are a character wide in the boxes' font, as they are not in the interface font (which
// is proportional under Wine, as on every Windows whose interface is not Chinese).
TEST_F(WindowTest, DpiRowsOfAPageLineUpInTheOutputBox) {
  SetText(Control::编辑框1, k一二三四五六七);
  SetText(Control::编辑框3, L"3");
  Click(Control::转换);
  ASSERT_EQ(Text(Control::编辑框2),
            L"\u4E03\u56DB\u4E00\r\n  \u4E94\u4E8C\r\n  \u516D\u4E09\r\n");  // 七四一 五二 六三
  EXPECT_TRUE(RowsLineUp(C(Control::编辑框2), 3))
      << "in " << Narrow(FontOf(Control::编辑框2).lfFaceName);
  const GuiFont interface_font(window_->dpi());
  SendMessageW(C(Control::编辑框2), WM_SETFONT, reinterpret_cast<WPARAM>(interface_font.handle()),
               TRUE);
  EXPECT_FALSE(RowsLineUp(C(Control::编辑框2), 3)) << "in the interface font";
  SendMessageW(C(Control::编辑框2), WM_SETFONT,
               reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

TEST_F(WindowTest, DpiChangeMovesAndResizesEverything) {
  const int dpi = window_->dpi();
  const int other = dpi > 96 ? 96 : 144;  // another DPI whose wide window fits on the screen
  const LOGFONTW before = FontOf(Control::美化);
  const LOGFONTW box_before = FontOf(Control::编辑框1);
  Click(Control::按钮4);  // the wide window stays wide at every DPI

  RECT suggested{40, 30, 41, 31};  // only its top-left corner counts
  SendMessageW(W(), WM_DPICHANGED, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
  Pump();
  EXPECT_EQ(window_->dpi(), other);
  ExpectPlacedAt(other);
  RECT rc = Outer();
  EXPECT_EQ(rc.left, 40);
  EXPECT_EQ(rc.top, 30);
  EXPECT_EQ(rc.right - rc.left, Scaled(540, other));
  EXPECT_EQ(rc.bottom - rc.top, Scaled(305, other));
  const LOGFONTW after = FontOf(Control::美化);
  EXPECT_STREQ(after.lfFaceName, before.lfFaceName);
  EXPECT_EQ(after.lfHeight, MulDiv(before.lfHeight, other, dpi));
  const LOGFONTW box_after = FontOf(Control::编辑框1);
  EXPECT_STREQ(box_after.lfFaceName, box_before.lfFaceName);
  EXPECT_EQ(box_after.lfHeight, -CellPixels(other));
  EXPECT_TRUE(HasTwoColumnCells(
      Dc(), reinterpret_cast<HFONT>(SendMessageW(C(Control::编辑框2), WM_GETFONT, 0, 0))));
  Click(Control::按钮1);
  EXPECT_EQ(Outer().right - Outer().left, Scaled(438, other));

  SendMessageW(W(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  Pump();
  ExpectPlacedAt(dpi);
  EXPECT_EQ(Outer().right - Outer().left, Scaled(438, dpi));
  EXPECT_EQ(FontOf(Control::编辑框1).lfHeight, box_before.lfHeight);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(C(Control::按钮5), WM_GETFONT, 0, 0)),
            static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

TEST_F(WindowTest, ThePanelIsOutOfSightUntilWidened) {
  RECT client;
  GetClientRect(W(), &client);
  EXPECT_LE(client.right, Entry(Control::分组框1).left);
  EXPECT_LE(client.right, Entry(Control::按钮1).left);

  const RECT before = Outer();
  Click(Control::按钮4);
  RECT rc = Outer();
  EXPECT_EQ(rc.right - rc.left, 540);
  EXPECT_EQ(rc.bottom - rc.top, 305);
  EXPECT_EQ(rc.left, before.left);
  EXPECT_EQ(rc.top, before.top);
  GetClientRect(W(), &client);
  EXPECT_GE(client.right, Entry(Control::分组框1).left + Entry(Control::分组框1).width);
  EXPECT_GE(client.right, Entry(Control::按钮1).left + Entry(Control::按钮1).width);

  Click(Control::按钮1);
  rc = Outer();
  EXPECT_EQ(rc.right - rc.left, 438);
  EXPECT_EQ(rc.bottom - rc.top, 305);
  EXPECT_EQ(rc.left, before.left);
  GetClientRect(W(), &client);
  EXPECT_LE(client.right, Entry(Control::分组框1).left);
}

TEST_F(WindowTest, TabVisitsTheTabStopsInOrderAndWraps) {
  std::vector<Control> order;
  for (const ui::ControlSpec& s : ui::kControls) {
    if (s.tab) order.push_back(s.id);
  }
  ASSERT_EQ(GetFocus(), C(Control::编辑框1));
  for (std::size_t i = 1; i <= order.size(); ++i) {
    Press(VK_TAB);
    EXPECT_EQ(Name(GetFocus()), Name(C(order[i % order.size()]))) << "after " << i << " Tabs";
  }
  for (std::size_t i = order.size(); i-- > 0;) {
    Press(VK_TAB, true);
    EXPECT_EQ(Name(GetFocus()), Name(C(order[i]))) << "Shift+Tab back to " << i;
  }
  // Tab never types into the multi-line boxes.
  EXPECT_EQ(Text(Control::编辑框1), L"");
  EXPECT_EQ(Text(Control::编辑框2), L"");
}

TEST_F(WindowTest, TabbingOntoARadioButtonChangesNothingButTheCustomBoxSelects) {
  SetFocus(C(Control::按钮4));
  Press(VK_TAB);  // 单选框1
  Press(VK_TAB);  // 单选框2
  EXPECT_EQ(GetFocus(), C(Control::单选框2));
  EXPECT_TRUE(Checked(Control::单选框1));
  EXPECT_FALSE(Checked(Control::单选框2));
  Press(VK_TAB);  // 单选框3
  Press(VK_TAB);  // 编辑框4: got focus selects the custom marker
  EXPECT_EQ(GetFocus(), C(Control::编辑框4));
  EXPECT_FALSE(Checked(Control::单选框1));
  EXPECT_FALSE(Checked(Control::单选框2));
  EXPECT_TRUE(Checked(Control::单选框3));
}

TEST_F(WindowTest, ArrowKeysMoveAmongTheRadioButtons) {
  SetFocus(C(Control::单选框3));
  Pump();
  Press(VK_DOWN);
  EXPECT_EQ(GetFocus(), C(Control::单选框1));
  EXPECT_TRUE(Checked(Control::单选框1));
  EXPECT_FALSE(Checked(Control::单选框3));
  Press(VK_LEFT);
  EXPECT_EQ(GetFocus(), C(Control::单选框3));
  EXPECT_TRUE(Checked(Control::单选框3));
  EXPECT_FALSE(Checked(Control::单选框1));
  EXPECT_FALSE(Checked(Control::单选框2));
  Press(VK_UP);
  EXPECT_EQ(GetFocus(), C(Control::单选框2));
  EXPECT_TRUE(Checked(Control::单选框2));
}

TEST_F(WindowTest, EnterEscAndF1DoNothingTheyShouldNot) {
  SetFocus(C(Control::编辑框3));
  Pump();
  Press(VK_RETURN);
  Press(VK_ESCAPE);
  Press(VK_F1);
  EXPECT_TRUE(IsWindow(W()));
  EXPECT_EQ(GetFocus(), C(Control::编辑框3));
  EXPECT_EQ(Text(Control::编辑框3), L"5");
  SetFocus(C(Control::转换));
  Press(VK_RETURN);
  EXPECT_EQ(Text(Control::编辑框2), L"");  // Enter presses no button
}

TEST_F(WindowTest, FocusComesBackOnReactivation) {
  SetFocus(C(Control::编辑框3));
  SendMessageW(W(), WM_ACTIVATE, WA_INACTIVE, 0);
  SetFocus(nullptr);
  SendMessageW(W(), WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(GetFocus(), C(Control::编辑框3));
}

TEST_F(WindowTest, PasteGenerateAndCopyThroughTheClipboard) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (k一二三四五六七.size() + 1) * 2);
  memcpy(GlobalLock(block), k一二三四五六七.c_str(), (k一二三四五六七.size() + 1) * 2);
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();

  Click(Control::按钮2);
  EXPECT_EQ(Text(Control::编辑框1), k一二三四五六七);
  Click(Control::斜字);
  Click(Control::按钮3);
  const std::wstring staircase =
      L"\u4E00\r\n  \u4E8C\r\n    \u4E09\r\n      \u56DB\r\n        \u4E94\r\n"
      L"          \u516D\r\n            \u4E03";
  EXPECT_EQ(Text(Control::编辑框2), staircase);
  ASSERT_TRUE(OpenClipboard(nullptr));
  std::wstring got;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    got = static_cast<const wchar_t*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  const bool ansi_offered = IsClipboardFormatAvailable(CF_TEXT);
  CloseClipboard();
  EXPECT_EQ(got, staircase);
  EXPECT_TRUE(ansi_offered);

  // An empty output box leaves an empty text, and pasting that empties the input box.
  SetText(Control::编辑框2, L"");
  Click(Control::按钮3);
  Click(Control::按钮2);
  EXPECT_EQ(Text(Control::编辑框1), L"");
}

TEST_F(WindowTest, TheClassicalLayoutButton) {
  SetText(Control::编辑框1, k一二三四五六七);
  SetText(Control::编辑框3, L"3");
  Click(Control::选择框3);  // traditional off
  Click(Control::转换);
  EXPECT_EQ(Text(Control::编辑框2), L"\u4E03\u56DB\u4E00\r\n  \u4E94\u4E8C\r\n  \u516D\u4E09\r\n");
  SetText(Control::编辑框3, L"0");
  SetText(Control::编辑框2, L"keep");
  Click(Control::转换);
  EXPECT_EQ(Text(Control::编辑框2), L"keep");
  EXPECT_EQ(Text(Control::编辑框1), k一二三四五六七);
}

// Runs the Windows command of this build (beside the tests, in cli/) on a file holding the input
// and gives what it writes to standard output.
std::string RunTheCommand(const std::wstring& options, const std::string& input) {
  wchar_t path[MAX_PATH] = L"", temp[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring exe = path;
  exe = exe.substr(0, exe.find_last_of(L'\\')) + L"\\..\\..\\cli\\quillora-cli.exe";
  GetTempPathW(MAX_PATH, temp);
  const std::wstring in_path = std::wstring(temp) + L"quillora-window-test-in.txt";
  const std::wstring out_path = std::wstring(temp) + L"quillora-window-test-out.txt";
  HANDLE in = CreateFileW(in_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(in, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
  CloseHandle(in);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out = CreateFileW(out_path.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  std::wstring line = L"\"" + exe + L"\" " + options + L" \"" + in_path + L"\"";
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                     nullptr, &startup, &process)) {
    WaitForSingleObject(process.hProcess, 60000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  std::string result(GetFileSize(out, nullptr), '\0');
  DWORD read = 0;
  SetFilePointer(out, 0, nullptr, FILE_BEGIN);
  ReadFile(out, result.data(), static_cast<DWORD>(result.size()), &read, nullptr);
  result.resize(read);
  CloseHandle(out);
  DeleteFileW(in_path.c_str());
  DeleteFileW(out_path.c_str());
  return result;
}

// The system menu's submenu 排版: its four items start unchecked, and with 全角空格补位 and
// 竖排标点 checked 古文转换 sets the page as the engine does with those two options, byte for byte
// what the command writes with the same two options.
TEST_F(WindowTest, TheLayoutMenu) {
  HMENU system_menu = GetSystemMenu(W(), FALSE);
  HMENU layout = nullptr;
  for (int i = 0; i < GetMenuItemCount(system_menu); ++i) {
    wchar_t text[64] = L"";
    GetMenuStringW(system_menu, i, text, 64, MF_BYPOSITION);
    if (text == ToWide(ui::kLayoutMenuCaption)) layout = GetSubMenu(system_menu, i);
  }
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(GetMenuItemCount(layout), ui::kLayoutOptionCount);
  const auto checked = [&](int i) {
    return (GetMenuState(layout, i, MF_BYPOSITION) & MF_CHECKED) != 0;
  };
  for (int i = 0; i < ui::kLayoutOptionCount; ++i) {
    wchar_t text[64] = L"";
    GetMenuStringW(layout, i, text, 64, MF_BYPOSITION);
    EXPECT_EQ(text, ToWide(ui::kLayoutMenu[i].caption));
    EXPECT_FALSE(checked(i));
  }
  // An item of the system menu's submenu arrives as WM_SYSCOMMAND or, under Wine, as WM_COMMAND.
  const auto choose = [&](int i, UINT message = WM_SYSCOMMAND) {
    SendMessageW(W(), message, GetMenuItemID(layout, i), 0);
    Pump();
  };

  const std::wstring input = L"\uFF08\u4E00\uFF09\r\n\u4E8C\u4E09\u56DB";  // （一）, 二三四
  const quillora::Text gbk = FromWide(input);
  SetText(Control::编辑框1, input);
  SetText(Control::编辑框3, L"4");
  Click(Control::转换);
  EXPECT_EQ(Text(Control::编辑框2), ToWide(*ClassicalLayout(gbk, "4", {})));

  choose(0);              // 全角空格补位
  choose(1, WM_COMMAND);  // 竖排标点
  EXPECT_TRUE(checked(0));
  EXPECT_TRUE(checked(1));
  EXPECT_FALSE(checked(2));
  Click(Control::转换);
  ClassicalOptions options;
  options.full_width_blanks = true;
  options.vertical_punctuation = true;
  EXPECT_EQ(Text(Control::编辑框2), ToWide(*ClassicalLayout(gbk, "4", options)));
  EXPECT_EQ(FromWide(Text(Control::编辑框2)),
            RunTheCommand(
                L"classical --full-width-blanks --vertical-punctuation --encoding gbk -n 4", gbk));
  Click(Control::斜字);
  EXPECT_EQ(Text(Control::编辑框2), ToWide(*SlantedText(gbk, {.full_width_blanks = true})));

  choose(0);
  EXPECT_FALSE(checked(0));
  Click(Control::斜字);
  EXPECT_EQ(Text(Control::编辑框2), ToWide(*SlantedText(gbk)));
}

// The submenu 繁体标准: 字表 checked at start, one radio item at a time; with 台湾用词 chosen,
// 古文转换 sets the page of the text converted by s2twp, byte for byte what the command writes
// with --convert s2twp; unchecking 繁体 converts nothing.
TEST_F(WindowTest, TheStandardMenu) {
  HMENU system_menu = GetSystemMenu(W(), FALSE);
  HMENU standards = nullptr;
  for (int i = 0; i < GetMenuItemCount(system_menu); ++i) {
    wchar_t text[64] = L"";
    GetMenuStringW(system_menu, i, text, 64, MF_BYPOSITION);
    if (text == ToWide(ui::kStandardMenuCaption)) standards = GetSubMenu(system_menu, i);
  }
  ASSERT_NE(standards, nullptr);
  ASSERT_EQ(GetMenuItemCount(standards), static_cast<int>(ui::kStandardMenu.size()));
  const auto checked = [&](int i) {
    return (GetMenuState(standards, i, MF_BYPOSITION) & MF_CHECKED) != 0;
  };
  for (int i = 0; i < GetMenuItemCount(standards); ++i) {
    wchar_t text[64] = L"";
    GetMenuStringW(standards, i, text, 64, MF_BYPOSITION);
    EXPECT_EQ(text, ToWide(ui::kStandardMenu[i].caption));
    EXPECT_EQ(checked(i), i == 0);
  }
  const std::wstring input = L"\u5934\u53D1\u5E72\u90E8\u9F20\u6807";  // 头发干部鼠标
  const quillora::Text gbk = FromWide(input);
  SetText(Control::编辑框1, input);
  Click(Control::转换);
  EXPECT_EQ(Text(Control::编辑框2), ToWide(*ClassicalLayout(gbk, "5", {})));

  SendMessageW(W(), WM_SYSCOMMAND, GetMenuItemID(standards, 3), 0);  // 台湾用词
  Pump();
  EXPECT_FALSE(checked(0));
  EXPECT_TRUE(checked(3));
  Click(Control::转换);
  EXPECT_EQ(FromWide(Text(Control::编辑框2)),
            RunTheCommand(L"classical --convert s2twp --encoding gbk", gbk));
  EXPECT_NE(Text(Control::编辑框2), ToWide(*ClassicalLayout(gbk, "5", {})));

  Click(Control::选择框3);  // 繁体 off: nothing converts
  Click(Control::转换);
  ClassicalOptions plain;
  plain.traditional = false;
  EXPECT_EQ(Text(Control::编辑框2), ToWide(*ClassicalLayout(gbk, "5", plain)));
  Click(Control::选择框3);

  SendMessageW(W(), WM_COMMAND, GetMenuItemID(standards, 0), 0);  // 字表, as Wine sends it
  Pump();
  EXPECT_TRUE(checked(0));
  EXPECT_FALSE(checked(3));
  Click(Control::转换);
  EXPECT_EQ(Text(Control::编辑框2), ToWide(*ClassicalLayout(gbk, "5", {})));
}

TEST_F(WindowTest, TheLinkLabelDecoratesOncePerPress) {
  HWND label = C(Control::美化);
  SetText(Control::编辑框2, L"\u4E2D\u6587");  // 中文
  PostMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  PostMessageW(label, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  Pump();
  EXPECT_EQ(Text(Control::编辑框2), L"\u2191\u4E2D\u2191\u6587\u2191\r\n");
  EXPECT_TRUE(opened_.empty());

  SendMessageW(label, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(IsLinkLabelHot(label));
  SendMessageW(label, WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(IsLinkLabelHot(label));
  EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(label, GCLP_HCURSOR)),
            LoadCursorW(nullptr, IDC_HAND));
}

TEST_F(WindowTest, TheCustomMarker) {
  SetFocus(C(Control::编辑框4));
  Pump();
  EXPECT_TRUE(Checked(Control::单选框3));
  EXPECT_FALSE(Checked(Control::单选框1));
  SetText(Control::编辑框4, L"<>");
  SetText(Control::编辑框2, L"\u4E2D");
  PostMessageW(C(Control::美化), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  Pump();
  EXPECT_EQ(Text(Control::编辑框2), L"<>\u4E2D<>\r\n");
  Click(Control::单选框2);
  EXPECT_TRUE(Checked(Control::单选框2));
  EXPECT_FALSE(Checked(Control::单选框3));
  EXPECT_EQ(Text(Control::编辑框4), L"<>");
  Click(Control::单选框3);
  EXPECT_TRUE(IsWindowEnabled(C(Control::编辑框4)));
}

// Puts a Unicode text on the clipboard, as another program would.
void PutOnClipboard(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * 2);
  memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * 2);
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
}

TEST_F(WindowTest, BadInputLeavesTheOutputAsItWas) {
  // A character outside GBK arrives as the code page's default character; nothing breaks.
  PutOnClipboard(L"\u4E2D\U0001F600\u6587");
  Click(Control::按钮2);
  EXPECT_EQ(Text(Control::编辑框1).substr(0, 1), L"\u4E2D");
  EXPECT_EQ(Text(Control::编辑框1).back(), L'\u6587');
  Click(Control::斜字);
  EXPECT_FALSE(Text(Control::编辑框2).empty());

  for (const wchar_t* count : {L"-5", L"99999999999", L"0", L"abc", L""}) {
    SetText(Control::编辑框3, count);
    SetText(Control::编辑框2, L"keep");
    Click(Control::转换);
    EXPECT_EQ(Text(Control::编辑框2), L"keep");
  }

  // A lone CR in the output box is a line of one byte: its cell count is 0.
  SetText(Control::编辑框2, L"\r");
  PostMessageW(C(Control::美化), WM_LBUTTONDOWN, MK_LBUTTON, 0);
  Pump();
  EXPECT_EQ(Text(Control::编辑框2), L"\u2191\r\n");
}

TEST_F(WindowTest, AMegabytePaste) {
  std::wstring big;
  for (int i = 0; i < 512 * 1024; ++i) big += static_cast<wchar_t>(0x4E00 + i % 200);
  PutOnClipboard(big);
  Click(Control::按钮2);
  EXPECT_EQ(Text(Control::编辑框1).size(), big.size());
  SetText(Control::编辑框2, L"keep");
  Click(Control::斜字);  // 512 Ki cells: a staircase far past the length limit
  EXPECT_EQ(Text(Control::编辑框2), L"keep");
  SetText(Control::编辑框3, L"1000");
  Click(Control::选择框3);  // traditional off: the text comes back whole, column by column
  Click(Control::转换);
  const std::wstring out = Text(Control::编辑框2);
  // 1 MiB in columns of 2000 bytes: 525 columns, the last one holding 288 characters; a row is its
  // characters, blank cells of two spaces, and CR LF.
  EXPECT_EQ(out.size(), 288u * (525 + 2) + 712u * (2 + 524 + 2));
  EXPECT_EQ(out.substr(out.size() - 2), L"\r\n");
  EXPECT_EQ(out.substr(out.size() - 3, 1),
            std::wstring(1, big[999]));  // row 1000 ends in cell 1000
}

// More than 1 GiB of one-byte characters is more than 2 GiB in UTF-16: beyond the largest block
// the clipboard takes (Wine would end the program on handing it over).
TEST_F(WindowTest, ACopyTheClipboardCannotTakeLeavesEverythingAsItWas) {
  PutOnClipboard(L"before");
  SetText(Control::编辑框1, L"in");
  SetText(Control::编辑框2, L"out");
  const quillora::Text huge(kMaxClipboardBlock / sizeof(wchar_t), 'a');
  EXPECT_FALSE(window_->platform().WriteClipboard(huge));
  EXPECT_EQ(ClipboardText(), L"before");
  EXPECT_EQ(Text(Control::编辑框1), L"in");
  EXPECT_EQ(Text(Control::编辑框2), L"out");
  EXPECT_TRUE(IsWindow(W()));
}

TEST_F(WindowTest, ClosingEndsTheMessageLoopWithExitCodeZero) {
  PostMessageW(W(), WM_CLOSE, 0, 0);
  EXPECT_EQ(window_->RunMessageLoop(), 0);
  EXPECT_EQ(window_->handle(), nullptr);
}

TEST_F(WindowTest, TheMakersSiteGoesToTheShell) {
  Click(Control::按钮5);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], L"navorin.example");
}

}  // namespace
}  // namespace quillora::win32
