// MainWindow: the real window, built from the control table, and the platform operations on it.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cell-font.h"
#include "dpi.h"
#include "ui/control-table.h"
#include "ui/layout-menu.h"
#include "ui/platform.h"

namespace quillora::win32 {

using ui::Control;

inline constexpr wchar_t kWindowClass[] = L"QuilloraMainWindow";

class MainWindow;

// The platform operations on the real controls, the clipboard and the shell.
class Win32Platform : public ui::Platform {
 public:
  explicit Win32Platform(MainWindow& window) : window_(window) {}

  Text ReadText(Control c) override;
  void WriteText(Control c, TextView text) override;
  bool IsChecked(Control c) override;
  void SetChecked(Control c, bool checked) override;
  void SetEnabled(Control c, bool enabled) override;
  void SetWindowWidth(int width) override;
  Text ReadClipboard() override;
  bool WriteClipboard(TextView text) override;
  void OpenAddress(TextView address) override;

  // How an address is opened; the shell's "open" action unless a test puts a recorder here.
  std::function<void(const std::wstring&)> open_address;

 private:
  MainWindow& window_;
};

class MainWindow {
 public:
  MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();

  // Creates the window hidden, centred on the primary screen, with all its controls, every place
  // and size scaled to the DPI of that screen.
  bool Create(HINSTANCE instance);
  // Shows the window and makes it the active window; the focus goes to 编辑框1.
  void Show();

  HWND handle() const { return hwnd_; }
  HWND control(Control c) const { return controls_[static_cast<int>(c)]; }
  Win32Platform& platform() { return platform_; }
  // The DPI that every place and size is scaled to now.
  int dpi() const { return dpi_; }

  // Sets the outer width, given at 96 DPI; the outer height and the top-left corner stay.
  void SetWidth(int width);

  // The keyboard rules that come before a control sees a key (ui/keyboard.h). True when the
  // message was handled here and must not be dispatched.
  bool PreTranslate(const MSG& msg);

  // Runs the message loop until the window is destroyed; returns the exit code.
  int RunMessageLoop();

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Handle(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  bool OnCreate();
  // The submenu 排版 of the system menu, its items unchecked like the choices.
  void AddLayoutMenu();
  // Toggles the option of the layout menu's item with this id; false for any other id.
  bool OnLayoutMenuItem(UINT id);
  // The submenu 繁体标准: its radio check follows layout_'s standard.
  void CheckStandard();
  bool OnStandardMenuItem(UINT id);
  void OnCommand(int id, int code);
  void OnActivate(bool active);
  void OnDpiChanged(int dpi, const RECT& suggested);
  LRESULT OnControlColour(HDC dc, HWND control);

  bool CreateControl(const ui::ControlSpec& entry);
  // Moves and sizes every control, and gives it the font, for the current DPI.
  void PlaceControls();
  // The text boxes' font (two columns a Chinese character, where the system has such a face),
  // the interface font for every other control.
  HFONT FontFor(const ui::ControlSpec& entry) const;
  std::optional<Control> FindControl(HWND hwnd) const;
  void Fire(Control c, ui::Event event);
  void FocusNextTabStop(std::optional<Control> from, bool backwards);
  void FocusFirstTabStop();
  void MoveAmongRadios(Control from, bool backwards);

  HWND hwnd_ = nullptr;
  HINSTANCE instance_ = nullptr;
  std::array<HWND, ui::kControlCount> controls_{};
  HWND last_focus_ = nullptr;
  int dpi_ = ui::kBaseDpi;
  int width_ = ui::kWindowWidth;  // the outer width at 96 DPI
  std::unique_ptr<GuiFont> font_;
  std::unique_ptr<CellFont> cell_font_;
  ui::LayoutChoices layout_;
  HMENU layout_menu_ = nullptr;    // owned by the system menu
  HMENU standard_menu_ = nullptr;  // likewise
  HICON icon_ = nullptr;
  HICON small_icon_ = nullptr;
  Win32Platform platform_;
};

}  // namespace quillora::win32
