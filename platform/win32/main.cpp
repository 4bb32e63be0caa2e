// Quillora.exe: the main window and its message loop.
#include <windows.h>

#include <string>

#include "cp936.h"
#include "main-window.h"
#include "quillora/kernels.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const std::wstring title = quillora::win32::ToWide(quillora::ui::kWindowTitle);
  // A QUILLORA_KERNEL that the engine refuses would end the program at the first generator, and
  // the text typed until then with it: it is told before the window opens.
  if (const std::string refused = quillora::KernelEnvironmentError(); !refused.empty()) {
    MessageBoxW(nullptr, quillora::win32::ToWide(refused).c_str(), title.c_str(),
                MB_ICONERROR | MB_OK);
    return 2;
  }
  quillora::win32::MainWindow window;
  if (!window.Create(instance)) {
    MessageBoxW(nullptr, L"Quillora could not create its main window.", title.c_str(),
                MB_ICONERROR | MB_OK);
    return 1;
  }
  window.Show();
  return window.RunMessageLoop();
}
