/*
 * Builds the main window from the control table, turns its Win32 messages into the shared ui
 * events and key actions, and implements the Platform interface on the live controls. MainWindow
 * creates the controls at DPI-scaled positions during WM_CREATE, keeps their handles indexed by
 * Control, and replaces both fonts when the DPI changes. Control notifications pass through Fire
 * to ui::OnEvent together with the platform and the layout state. Keys are intercepted in
 * PreTranslate before translation, so tab, arrow and Enter handling follows ui::ActionForKey. The
 * system menu gains two submenus whose item ids encode an index in steps of 0x10.
 */
#include "main-window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "clipboard.h"
#include "cp936.h"
#include "link-label.h"
#include "ui/commands.h"
#include "ui/keyboard.h"

namespace quillora::win32 {

namespace {

using ui::ControlSpec;
using ui::Kind;
using ui::Scaled;

// A control's id is this plus its Control index, so index 3 gets id 103; OnCommand subtracts it
// again.
constexpr int kFirstControlId = 100;
// The layout menu's items in the system menu: below 0xF000, the low four bits left to the system.
constexpr UINT kFirstLayoutItemId = 0x0100;
// Item i of the layout menu gets id 0x0100 + 0x10 × i, so item 2 is 0x0120.
constexpr UINT kLayoutItemIdStep = 0x10;
// The standards' items follow the layout's: system menu commands keep their low four bits clear.
constexpr UINT kFirstStandardItemId = 0x0200;
// The window has no sizing frame and no minimize or maximize box; WS_CLIPCHILDREN keeps the
// parent's painting off its children.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

struct ClassAndStyle {
  const wchar_t* cls;
  DWORD style;
  DWORD ex_style;
};

// A kind value outside the switch falls through to a plain STATIC.
ClassAndStyle ClassFor(const ControlSpec& entry) {
  constexpr DWORD kEdit = ES_LEFT | ES_AUTOHSCROLL;
  switch (entry.kind) {
    case Kind::kMultiLineEdit:
      // ES_WANTRETURN lets Enter put a line break into the box.
      return {L"EDIT",
              kEdit | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_HSCROLL | WS_VSCROLL,
              WS_EX_CLIENTEDGE};
    case Kind::kSingleLineEdit:
      return {L"EDIT", kEdit, WS_EX_CLIENTEDGE};
    case Kind::kLabel:
      // SS_NOPREFIX shows '&' as written instead of underlining the next letter.
      return {L"STATIC", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 0};
    case Kind::kButton:
      return {L"BUTTON", BS_PUSHBUTTON | BS_CENTER | BS_VCENTER, 0};
    case Kind::kCheckBox:
      return {L"BUTTON", BS_AUTOCHECKBOX | BS_LEFT | BS_VCENTER, 0};
    case Kind::kRadioButton:
      return {L"BUTTON", BS_AUTORADIOBUTTON | BS_LEFT | BS_VCENTER, 0};
    case Kind::kGroupBox:
      return {L"BUTTON", BS_GROUPBOX, 0};
    case Kind::kLinkLabel:
      return {kLinkLabelClass, 0, 0};
  }
  return {L"STATIC", 0, 0};
}

// Focus goes only to a control that is shown and enabled.
bool IsUsableTabStop(HWND hwnd) { return hwnd && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd); }

ui::Key KeyOf(const MSG& msg) {
  // WM_CHAR carries a character code, not a virtual key, so Tab, Enter and Escape are matched by
  // their characters there.
  if (msg.message == WM_CHAR) {
    switch (msg.wParam) {
      case L'\t':
        return ui::Key::kTab;
      case L'\r':
        return ui::Key::kEnter;
      case 0x1B:
        return ui::Key::kEscape;
      default:
        return ui::Key::kOther;
    }
  }
  switch (msg.wParam) {
    case VK_TAB:
      return ui::Key::kTab;
    case VK_LEFT:
      return ui::Key::kLeft;
    case VK_UP:
      return ui::Key::kUp;
    case VK_RIGHT:
      return ui::Key::kRight;
    case VK_DOWN:
      return ui::Key::kDown;
    case VK_RETURN:
      return ui::Key::kEnter;
    case VK_ESCAPE:
      return ui::Key::kEscape;
    case VK_F1:
      return ui::Key::kF1;
    default:
      return ui::Key::kOther;
  }
}

}  // namespace

// ---- Win32Platform ------------------------------------------------------------------------

Text Win32Platform::ReadText(Control c) {
  HWND h = window_.control(c);
  const int length = GetWindowTextLengthW(h);
  // An empty control, or a failed length query, reads as empty text.
  if (length <= 0) return Text();
  // The buffer has room for the terminating zero GetWindowTextW writes, and is then cut to the
  // count it copied.
  std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
  wide.resize(static_cast<std::size_t>(GetWindowTextW(h, wide.data(), length + 1)));
  return FromWide(wide);
}

void Win32Platform::WriteText(Control c, TextView text) {
  SetWindowTextW(window_.control(c), ToWide(text).c_str());
}

bool Win32Platform::IsChecked(Control c) {
  return SendMessageW(window_.control(c), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Win32Platform::SetChecked(Control c, bool checked) {
  SendMessageW(window_.control(c), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Win32Platform::SetEnabled(Control c, bool enabled) {
  EnableWindow(window_.control(c), enabled);
}

void Win32Platform::SetWindowWidth(int width) { window_.SetWidth(width); }

Text Win32Platform::ReadClipboard() { return ReadClipboardText(); }

bool Win32Platform::WriteClipboard(TextView text) { return WriteClipboardText(text); }

void Win32Platform::OpenAddress(TextView address) {
  const std::wstring wide = ToWide(address);
  // When the open_address hook is set, it receives the address in place of ShellExecuteW.
  if (open_address) {
    open_address(wide);
  } else {
    ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
}

// ---- MainWindow ---------------------------------------------------------------------------

MainWindow::MainWindow() : platform_(*this) {}

MainWindow::~MainWindow() {
  // DestroyWindow brings WM_NCDESTROY, which clears hwnd_ and the control handles; the icons go
  // only after the window that uses them is gone.
  if (hwnd_) DestroyWindow(hwnd_);
  if (icon_) DestroyIcon(icon_);
  if (small_icon_) DestroyIcon(small_icon_);
}

bool MainWindow::Create(HINSTANCE instance) {
  instance_ = instance;
  // The controls of common controls 6, which the manifest asks for.
  const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&classes);
  icon_ =
      static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON,
                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  small_icon_ = static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON,
                                              GetSystemMetrics(SM_CXSMICON),
                                              GetSystemMetrics(SM_CYSMICON), 0));
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hIcon = icon_;
  wc.hIconSm = small_icon_;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kWindowClass;
  // A class that is already registered is accepted, so creating the window a second time in the
  // process still works.
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  if (!RegisterLinkLabel(instance)) return false;

  // Made at 96 DPI; OnCreate scales it to the DPI of the screen it is on and centres it there.
  CreateWindowExW(0, kWindowClass, ToWide(ui::kWindowTitle).c_str(), kWindowStyle,
                  ui::CentredLeft(GetSystemMetrics(SM_CXSCREEN)),
                  ui::CentredTop(GetSystemMetrics(SM_CYSCREEN)), ui::kWindowWidth,
                  ui::kWindowHeight, nullptr, nullptr, instance, this);
  // hwnd_ is set during WM_NCCREATE; when OnCreate fails, WM_CREATE returns -1, the window is
  // destroyed and WM_NCDESTROY clears hwnd_ again, so this gives false.
  return hwnd_ != nullptr;
}

void MainWindow::Show() {
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
  SetForegroundWindow(hwnd_);
  // Focus moves to the first usable tab stop unless it is already inside the window.
  if (!GetFocus() || !IsChild(hwnd_, GetFocus())) FocusFirstTabStop();
}

int MainWindow::RunMessageLoop() {
  MSG msg;
  BOOL got;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
    // GetMessageW gives -1 on error and 0 for WM_QUIT, whose wParam is the exit code passed to
    // PostQuitMessage.
    if (got == -1) return 1;
    // A key that PreTranslate handles never reaches TranslateMessage, so it makes no WM_CHAR.
    if (PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}

LRESULT CALLBACK MainWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // WM_NCCREATE is the first message that carries the this passed to CreateWindowExW; storing it
  // lets every later message find the object, and messages before it go to DefWindowProcW.
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  return self->Handle(hwnd, msg, wp, lp);
}

LRESULT MainWindow::Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      return OnCreate() ? 0 : -1;
    case WM_COMMAND:
      // An item of a submenu of the system menu may come as a menu command (Wine sends it so).
      if (lp == 0 && HIWORD(wp) == 0 &&
          (OnLayoutMenuItem(LOWORD(wp)) || OnStandardMenuItem(LOWORD(wp)))) {
        return 0;
      }
      OnCommand(LOWORD(wp), HIWORD(wp));
      return 0;
    case kLinkPressed: {
      if (const auto c = FindControl(reinterpret_cast<HWND>(lp)))
        Fire(*c, ui::Event::kLeftButtonDown);
      return 0;
    }
    case WM_ACTIVATE:
      OnActivate(LOWORD(wp) != WA_INACTIVE);
      return 0;
    case WM_SETFOCUS:
      OnActivate(true);
      return 0;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of these ids, so they are masked before matching; any
      // other command goes to DefWindowProcW, so moving and closing still work.
      if (OnLayoutMenuItem(static_cast<UINT>(wp & 0xFFF0)) ||
          OnStandardMenuItem(static_cast<UINT>(wp & 0xFFF0))) {
        return 0;
      }
      return DefWindowProcW(hwnd, msg, wp, lp);
    case WM_DPICHANGED:
      // The low word of wp is the new DPI, and lp points at the rectangle the system suggests.
      OnDpiChanged(LOWORD(wp), *reinterpret_cast<const RECT*>(lp));
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return OnControlColour(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
    case WM_HELP:
      return TRUE;  // F1 opens no help
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      // The last message: from here on the window belongs to nobody.
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      // After this, FindControl matches no control and control() gives null handles.
      controls_.fill(nullptr);
      return DefWindowProcW(hwnd, msg, wp, lp);
    default:
      return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

bool MainWindow::OnCreate() {
  dpi_ = WindowDpi(hwnd_);
  // Both fonts must exist before the controls, because CreateControl asks FontFor for each one.
  font_ = std::make_unique<GuiFont>(dpi_);
  cell_font_ = std::make_unique<CellFont>(dpi_);
  for (const ControlSpec& entry : ui::kControls) {
    if (!CreateControl(entry)) return false;
  }
  AddLayoutMenu();
  // The window was created with its 96-DPI size; at any other DPI it is resized and centred again.
  if (dpi_ != ui::kBaseDpi) {
    SetWindowPos(hwnd_, nullptr, ui::CentredLeft(GetSystemMetrics(SM_CXSCREEN), dpi_),
                 ui::CentredTop(GetSystemMetrics(SM_CYSCREEN), dpi_),
                 Scaled(ui::kWindowWidth, dpi_), Scaled(ui::kWindowHeight, dpi_),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return true;
}

void MainWindow::AddLayoutMenu() {
  HMENU system_menu = GetSystemMenu(hwnd_, FALSE);
  layout_menu_ = CreatePopupMenu();
  if (!system_menu || !layout_menu_) return;
  for (std::size_t i = 0; i < ui::kLayoutMenu.size(); ++i) {
    const ui::LayoutMenuItem& item = ui::kLayoutMenu[i];
    // Each item starts checked or unchecked from the layout state.
    AppendMenuW(layout_menu_,
                MF_STRING | (layout_.IsChecked(item.option) ? MF_CHECKED : MF_UNCHECKED),
                kFirstLayoutItemId + kLayoutItemIdStep * i, ToWide(item.caption).c_str());
  }
  AppendMenuW(system_menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(system_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(layout_menu_),
              ToWide(ui::kLayoutMenuCaption).c_str());

  // 繁体标准: one of its items checked as a radio button, the table at start.
  standard_menu_ = CreatePopupMenu();
  if (!standard_menu_) return;
  for (std::size_t i = 0; i < ui::kStandardMenu.size(); ++i) {
    AppendMenuW(standard_menu_, MF_STRING, kFirstStandardItemId + kLayoutItemIdStep * i,
                ToWide(ui::kStandardMenu[i].caption).c_str());
  }
  // Runs only after every item exists, since it checks by command id.
  CheckStandard();
  AppendMenuW(system_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(standard_menu_),
              ToWide(ui::kStandardMenuCaption).c_str());
}

void MainWindow::CheckStandard() {
  // With three standards, last is 0x0200 + 0x10 × 2 = 0x0220; CheckMenuRadioItem checks the chosen
  // item and clears the others in that range.
  const UINT last = kFirstStandardItemId + kLayoutItemIdStep * (ui::kStandardMenu.size() - 1);
  CheckMenuRadioItem(standard_menu_, kFirstStandardItemId, last,
                     kFirstStandardItemId + kLayoutItemIdStep * layout_.standard(), MF_BYCOMMAND);
}

bool MainWindow::OnStandardMenuItem(UINT id) {
  // An id between items is refused: 0x0215 leaves a remainder of 5.
  if (id < kFirstStandardItemId || (id - kFirstStandardItemId) % kLayoutItemIdStep) return false;
  const UINT index = (id - kFirstStandardItemId) / kLayoutItemIdStep;
  if (index >= ui::kStandardMenu.size()) return false;
  layout_.ChooseStandard(index);
  CheckStandard();
  return true;
}

bool MainWindow::OnLayoutMenuItem(UINT id) {
  if (id < kFirstLayoutItemId) return false;
  // Handle tries this first, so a standard item's id, such as 0x0200, gives an index of 16 here
  // and is refused as long as the layout menu has at most 16 items, which leaves it for
  // OnStandardMenuItem.
  const UINT index = (id - kFirstLayoutItemId) / kLayoutItemIdStep;
  if (index >= ui::kLayoutMenu.size() || (id - kFirstLayoutItemId) % kLayoutItemIdStep) {
    return false;
  }
  const ui::LayoutOption option = ui::kLayoutMenu[index].option;
  layout_.Toggle(option);
  // The check mark is set from the layout state after the toggle, so the menu and the layout state
  // agree.
  CheckMenuItem(layout_menu_, id,
                MF_BYCOMMAND | (layout_.IsChecked(option) ? MF_CHECKED : MF_UNCHECKED));
  return true;
}

bool MainWindow::CreateControl(const ControlSpec& entry) {
  const ClassAndStyle cs = ClassFor(entry);
  // A panel control's parent is the group box, so 分组框1 must come earlier in kControls; otherwise
  // the parent handle is null and a WS_CHILD window cannot be created.
  HWND parent = entry.in_panel ? control(Control::分组框1) : hwnd_;
  // A tab value of 0 means the control is no tab stop.
  const DWORD tab_stop = entry.tab != 0 ? WS_TABSTOP : 0;
  const DWORD group = ui::StartsGroup(entry.id) ? WS_GROUP : 0;
  // The same id OnCommand maps back to the Control.
  const int id = kFirstControlId + static_cast<int>(entry.id);
  HWND h = CreateWindowExW(cs.ex_style, cs.cls, ToWide(entry.caption).c_str(),
                           WS_CHILD | WS_VISIBLE | tab_stop | group | cs.style,
                           Scaled(entry.left, dpi_), Scaled(entry.top, dpi_),
                           Scaled(entry.width, dpi_), Scaled(entry.height, dpi_), parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
  if (!h) return false;
  controls_[static_cast<int>(entry.id)] = h;
  // No redraw here: the window is not shown yet.
  SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(entry)), FALSE);
  if (entry.kind == Kind::kMultiLineEdit || entry.kind == Kind::kSingleLineEdit) {
    SendMessageW(h, EM_SETLIMITTEXT, 0, 0);  // 0: the system's maximum
  }
  if (entry.checked) SendMessageW(h, BM_SETCHECK, BST_CHECKED, 0);
  if (entry.kind == Kind::kGroupBox) {
    // The panel's children report to the group box; it passes their messages on to the window.
    SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PanelProc));
  }
  return true;
}

void MainWindow::PlaceControls() {
  for (const ControlSpec& entry : ui::kControls) {
    HWND h = control(entry.id);
    SetWindowPos(h, nullptr, Scaled(entry.left, dpi_), Scaled(entry.top, dpi_),
                 Scaled(entry.width, dpi_), Scaled(entry.height, dpi_),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // TRUE redraws each control, since the window is already shown.
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(entry)), TRUE);
  }
}

HFONT MainWindow::FontFor(const ControlSpec& entry) const {
  const bool text_box = entry.kind == Kind::kMultiLineEdit;
  // Only multi-line boxes get the cell font, and only when CellFont found a face; every other
  // control gets the GUI font.
  return text_box && cell_font_->handle() ? cell_font_->handle() : font_->handle();
}

void MainWindow::OnDpiChanged(int dpi, const RECT& suggested) {
  if (dpi <= 0 || dpi == dpi_) return;
  dpi_ = dpi;
  // The old fonts are in use until every control has the new ones.
  auto old_font = std::move(font_);
  auto old_cell_font = std::move(cell_font_);
  font_ = std::make_unique<GuiFont>(dpi_);
  cell_font_ = std::make_unique<CellFont>(dpi_);
  PlaceControls();
  old_font.reset();
  old_cell_font.reset();
  // width_ is kept unscaled, so it is scaled to the new DPI here and capped at kMaxWindowWidth
  // after scaling; the height comes from the table.
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top,
               std::min(Scaled(width_, dpi_), ui::kMaxWindowWidth), Scaled(ui::kWindowHeight, dpi_),
               SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void MainWindow::SetWidth(int width) {
  // The width is clamped before it is stored unscaled, and the scaled size is capped again.
  width_ = std::clamp(width, 0, ui::kMaxWindowWidth);
  RECT rc;
  GetWindowRect(hwnd_, &rc);
  // SWP_NOMOVE keeps the position, and the current height is kept.
  SetWindowPos(hwnd_, nullptr, 0, 0, std::min(Scaled(width_, dpi_), ui::kMaxWindowWidth),
               rc.bottom - rc.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK MainWindow::PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      // Controls in the panel send their notifications and colour requests to the group box;
      // passing these on to the main window lets OnCommand and OnControlColour handle them.
      return SendMessageW(GetParent(hwnd), msg, wp, lp);
    case WM_ERASEBKGND: {
      // A group box draws only its frame; the window's background must show inside it.
      RECT rc;
      GetClientRect(hwnd, &rc);
      // Returning 1 tells the system the background has been erased.
      FillRect(reinterpret_cast<HDC>(wp), &rc, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    default:
      // Everything else as the group box's own class handles it.
      return CallWindowProcW(reinterpret_cast<WNDPROC>(GetClassLongPtrW(hwnd, GCLP_WNDPROC)), hwnd,
                             msg, wp, lp);
  }
}

std::optional<Control> MainWindow::FindControl(HWND hwnd) const {
  for (int i = 0; i < ui::kControlCount; ++i) {
    // The null check keeps a null handle, such as GetFocus gives when nothing has focus, from
    // matching a cleared slot.
    if (controls_[i] && controls_[i] == hwnd) return static_cast<Control>(i);
  }
  return std::nullopt;
}

void MainWindow::OnCommand(int id, int code) {
  const int index = id - kFirstControlId;
  // Ids outside the control range, such as menu commands, are ignored.
  if (index < 0 || index >= ui::kControlCount) return;
  const Control c = static_cast<Control>(index);
  if (code == BN_CLICKED) Fire(c, ui::Event::kClicked);
  // Only these two notifications become events; every other code is dropped.
  if (code == EN_SETFOCUS) Fire(c, ui::Event::kGotFocus);
}

void MainWindow::Fire(Control c, ui::Event event) { ui::OnEvent(c, event, platform_, layout_); }

void MainWindow::OnActivate(bool active) {
  if (!active) {
    HWND focus = GetFocus();
    // The control that had focus is remembered on deactivation, so the next activation, or
    // WM_SETFOCUS on the window, can give it back.
    if (focus && IsChild(hwnd_, focus)) last_focus_ = focus;
    return;
  }
  // IsWindow guards against a handle whose window has since been destroyed.
  if (last_focus_ && IsWindow(last_focus_) && IsUsableTabStop(last_focus_)) {
    SetFocus(last_focus_);
  } else {
    FocusFirstTabStop();
  }
}

LRESULT MainWindow::OnControlColour(HDC dc, HWND) {
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // Labels, check boxes and radio buttons draw on the button-face colour, the same brush the
  // window class paints its background with.
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void MainWindow::FocusFirstTabStop() { FocusNextTabStop(std::nullopt, false); }

void MainWindow::FocusNextTabStop(std::optional<Control> from, bool backwards) {
  const auto to =
      ui::NextTabStop(from, backwards, [this](Control c) { return IsUsableTabStop(control(c)); });
  if (to) SetFocus(control(*to));
}

void MainWindow::MoveAmongRadios(Control from, bool backwards) {
  const Control to = ui::NextRadio(from, backwards);
  // Exactly one radio ends up checked; the newly checked one then gets a click event, as a mouse
  // click would give it.
  for (Control r : ui::kRadioGroup) platform_.SetChecked(r, r == to);
  SetFocus(control(to));
  Fire(to, ui::Event::kClicked);
}

bool MainWindow::PreTranslate(const MSG& msg) {
  // Messages for any other top-level window pass on untouched.
  if (!hwnd_ || (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd))) return false;
  if (msg.message != WM_KEYDOWN && msg.message != WM_CHAR) return false;
  const std::optional<Control> focus = FindControl(GetFocus());
  const ui::KeyAction action = ui::ActionForKey(KeyOf(msg), GetKeyState(VK_SHIFT) < 0, focus);
  // A character that a handled key stands for is dropped, should one arrive without its key.
  if (msg.message == WM_CHAR) return action != ui::KeyAction::kPass;
  switch (action) {
    case ui::KeyAction::kPass:
      return false;
    case ui::KeyAction::kIgnore:
      return true;
    case ui::KeyAction::kNextTabStop:
    case ui::KeyAction::kPreviousTabStop:
      // A handled Tab returns true, so the edit control never sees it.
      FocusNextTabStop(focus, action == ui::KeyAction::kPreviousTabStop);
      return true;
    case ui::KeyAction::kNextRadio:
    case ui::KeyAction::kPreviousRadio:
      MoveAmongRadios(*focus, action == ui::KeyAction::kPreviousRadio);
      return true;
  }
  return false;
}

}  // namespace quillora::win32
