// The window's keyboard rules, all taken from the control table: the Tab order, the radio group
// and what the keys that the window handles before any control do.
#pragma once

#include <array>
#include <optional>

#include "ui/control-table.h"

namespace quillora::ui {

inline constexpr int kTabStopCount = [] {
  int n = 0;
  for (const ControlSpec& e : kControls) n += e.tab != 0;
  return n;
}();

// The tab stops in the order of the table's Tab column.
inline constexpr std::array<Control, kTabStopCount> kTabOrder = [] {
  std::array<const ControlSpec*, kTabStopCount> stops{};
  int n = 0;
  for (const ControlSpec& e : kControls) {
    if (e.tab == 0) continue;
    int i = n++;
    for (; i > 0 && stops[i - 1]->tab > e.tab; --i) stops[i] = stops[i - 1];
    stops[i] = &e;
  }
  std::array<Control, kTabStopCount> order{};
  for (int i = 0; i < kTabStopCount; ++i) order[i] = stops[i]->id;
  return order;
}();

inline constexpr int kRadioCount = [] {
  int n = 0;
  for (const ControlSpec& e : kControls) n += e.kind == Kind::kRadioButton;
  return n;
}();

// The radio buttons, which form one group, in tab order.
inline constexpr std::array<Control, kRadioCount> kRadioGroup = [] {
  std::array<Control, kRadioCount> group{};
  int n = 0;
  for (Control c : kTabOrder) {
    if (Entry(c).kind == Kind::kRadioButton) group[n++] = c;
  }
  return group;
}();

// Whether the control opens a group among its siblings: a radio button after a control that is
// not one, and the first control after the radio buttons, which closes their group.
constexpr bool StartsGroup(Control c) {
  const ControlSpec& entry = Entry(c);
  bool previous_is_radio = false;
  for (const ControlSpec& e : kControls) {
    if (e.id == c) break;
    if (e.in_panel == entry.in_panel) previous_is_radio = e.kind == Kind::kRadioButton;
  }
  return (entry.kind == Kind::kRadioButton) != previous_is_radio;
}

// The tab stop after `from` (before it when backwards) for which usable(control) holds, wrapping
// round at both ends; from nothing, the first (or last) usable one. Nullopt when none is usable.
template <class Usable>
constexpr std::optional<Control> NextTabStop(std::optional<Control> from, bool backwards,
                                             Usable usable) {
  int at = backwards ? 0 : kTabStopCount - 1;  // so that the first step lands on an end
  for (int i = 0; i < kTabStopCount; ++i) {
    if (from && kTabOrder[i] == *from) at = i;
  }
  for (int step = 1; step <= kTabStopCount; ++step) {
    const int i =
        ((at + (backwards ? -step : step)) % kTabStopCount + kTabStopCount) % kTabStopCount;
    if (usable(kTabOrder[i])) return kTabOrder[i];
  }
  return std::nullopt;
}

// The radio button an arrow key moves to from `from`, wrapping round within the group.
constexpr Control NextRadio(Control from, bool backwards) {
  int at = 0;
  for (int i = 0; i < kRadioCount; ++i) {
    if (kRadioGroup[i] == from) at = i;
  }
  return kRadioGroup[(at + (backwards ? kRadioCount - 1 : 1)) % kRadioCount];
}

// The keys the window looks at before the control with the focus sees them.
enum class Key { kTab, kLeft, kUp, kRight, kDown, kEnter, kEscape, kF1, kOther };

enum class KeyAction {
  kPass,    // the control handles the key
  kIgnore,  // nothing happens
  kNextTabStop,
  kPreviousTabStop,
  kNextRadio,
  kPreviousRadio,
};

// Tab and Shift+Tab move the focus, even out of the multi-line boxes; the arrow keys move among
// the radio buttons while one has the focus; Enter breaks a line in the multi-line boxes only;
// Esc and F1 do nothing.
constexpr KeyAction ActionForKey(Key key, bool shift, std::optional<Control> focus) {
  const std::optional<Kind> kind = focus ? std::optional(Entry(*focus).kind) : std::nullopt;
  switch (key) {
    case Key::kTab:
      return shift ? KeyAction::kPreviousTabStop : KeyAction::kNextTabStop;
    case Key::kLeft:
    case Key::kUp:
      return kind == Kind::kRadioButton ? KeyAction::kPreviousRadio : KeyAction::kPass;
    case Key::kRight:
    case Key::kDown:
      return kind == Kind::kRadioButton ? KeyAction::kNextRadio : KeyAction::kPass;
    case Key::kEnter:
      return kind == Kind::kMultiLineEdit ? KeyAction::kPass : KeyAction::kIgnore;
    case Key::kEscape:
    case Key::kF1:
      return KeyAction::kIgnore;
    case Key::kOther:
      return KeyAction::kPass;
  }
  return KeyAction::kPass;
}

}  // namespace quillora::ui
