/*
 * Implements the Platform interface in memory: control states start from the control table, the
 * clipboard can be made busy or given a capacity, and written controls and opened addresses are
 * logged for tests to inspect.
 */
#include "memory-platform.h"

#include <algorithm>

namespace quillora::platform {

MemoryPlatform::MemoryPlatform() : window_width(ui::kWindowWidth) {
  for (const ui::ControlSpec& entry : ui::kControls) {
    ControlState& s = state(entry.id);
    s.text = entry.caption;
    s.checked = entry.checked;
  }
}

void MemoryPlatform::WriteText(Control c, TextView text) {
  state(c).text = text;
  writes.push_back(c);
}

void MemoryPlatform::SetWindowWidth(int width) {
  // The width is clamped to 0 through kMaxWindowWidth before it is stored.
  window_width = std::clamp(width, 0, ui::kMaxWindowWidth);
}

Text MemoryPlatform::ReadClipboard() {
  if (clipboard_busy || !clipboard) return Text();
  return *clipboard;
}

bool MemoryPlatform::WriteClipboard(TextView text) {
  if (clipboard_busy || text.size() > clipboard_capacity) return false;
  clipboard = Text(text);
  return true;
}

}  // namespace quillora::platform
