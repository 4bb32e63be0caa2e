// The keyboard rules and the DPI rule that the window takes from the control table.
#include "ui/keyboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace quillora::ui {
namespace {

using C = Control;

// The expected list is written out in full, so any change to the tab column of the control table
// must be mirrored here, one entry for each tab stop.
TEST(KeyboardTest, TabOrderIsTheTabColumn) {
  const std::vector<Control> expected = {C::编辑框1, C::编辑框3, C::转换,    C::编辑框2, C::按钮2,
                                         C::按钮3,   C::选择框1, C::选择框2, C::按钮4,   C::单选框1,
                                         C::单选框2, C::单选框3, C::编辑框4, C::按钮1,   C::斜字,
                                         C::选择框3, C::按钮5};
  EXPECT_EQ(std::vector<Control>(kTabOrder.begin(), kTabOrder.end()), expected);
}

TEST(KeyboardTest, NextTabStopSkipsWhatCannotTakeTheFocusAndWraps) {
  const auto all = [](Control) { return true; };
  // Both edit kinds count as unable to take the focus, so the skip cases below show the search
  // stepping over them, wrapping where it must.
  const auto no_edits = [](Control c) {
    return Entry(c).kind != Kind::kMultiLineEdit && Entry(c).kind != Kind::kSingleLineEdit;
  };
  struct Case {
    std::optional<Control> from;
    bool backwards, skip_edits;
    std::optional<Control> expected;
  } cases[] = {
      {std::nullopt, false, false, C::编辑框1},  // the first
      {std::nullopt, true, false, C::按钮5},     // the last
      {C::编辑框1, false, false, C::编辑框3},
      {C::按钮5, false, false, C::编辑框1},  // wraps forwards
      {C::编辑框1, true, false, C::按钮5},   // and backwards
      {C::编辑框1, false, true, C::转换},    // 编辑框3 skipped
      {C::单选框3, false, true, C::按钮1},   // 编辑框4 skipped
      {C::按钮5, false, true, C::转换},
      {C::标签1, false, false, C::编辑框1},  // not a tab stop: as from nothing
  };
  // SCOPED_TRACE names the starting control, so a failing case says which start went wrong.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from ? Entry(*c.from).name : "nothing");
    const auto got = c.skip_edits ? NextTabStop(c.from, c.backwards, no_edits)
                                  : NextTabStop(c.from, c.backwards, all);
    EXPECT_EQ(got, c.expected);
  }
  // With no control able to take the focus, the search gives nullopt rather than returning the
  // start or going round forever.
  EXPECT_EQ(NextTabStop(C::编辑框1, false, [](Control) { return false; }), std::nullopt);
}

TEST(KeyboardTest, TheRadioGroup) {
  EXPECT_EQ(std::vector<Control>(kRadioGroup.begin(), kRadioGroup.end()),
            (std::vector<Control>{C::单选框1, C::单选框2, C::单选框3}));
  EXPECT_EQ(NextRadio(C::单选框3, false), C::单选框1);
  EXPECT_EQ(NextRadio(C::单选框1, true), C::单选框3);
  EXPECT_EQ(NextRadio(C::单选框1, false), C::单选框2);
  // Collects every control of the table that starts a group; exactly two must, in table order.
  std::vector<Control> starts;
  for (const ControlSpec& e : kControls) {
    if (StartsGroup(e.id)) starts.push_back(e.id);
  }
  EXPECT_EQ(starts, (std::vector<Control>{C::单选框1, C::编辑框4}));  // opens and closes the group
}

TEST(KeyboardTest, WhatTheKeysDo) {
  using A = KeyAction;
  struct Case {
    Key key;
    bool shift;
    std::optional<Control> focus;
    KeyAction expected;
  } cases[] = {
      {Key::kTab, false, C::编辑框1, A::kNextTabStop},  // out of a multi-line box too
      {Key::kTab, true, C::编辑框2, A::kPreviousTabStop},
      {Key::kTab, false, std::nullopt, A::kNextTabStop},
      {Key::kDown, false, C::单选框2, A::kNextRadio},
      {Key::kRight, false, C::单选框2, A::kNextRadio},
      {Key::kUp, false, C::单选框2, A::kPreviousRadio},
      {Key::kLeft, true, C::单选框2, A::kPreviousRadio},
      {Key::kDown, false, C::编辑框1, A::kPass},  // the caret moves
      {Key::kLeft, false, C::选择框1, A::kPass},
      {Key::kEnter, false, C::编辑框1, A::kPass},  // a line break
      {Key::kEnter, false, C::编辑框2, A::kPass},
      {Key::kEnter, false, C::编辑框3, A::kIgnore},
      {Key::kEnter, false, C::转换, A::kIgnore},  // no default button
      {Key::kEnter, false, std::nullopt, A::kIgnore},
      {Key::kEscape, false, C::编辑框1, A::kIgnore},
      {Key::kF1, false, C::按钮1, A::kIgnore},
      {Key::kOther, false, C::编辑框1, A::kPass},
  };
  // The key is printed as its enum value and the focus by its table name, so a failure points to
  // its case.
  for (const Case& c : cases) {
    EXPECT_EQ(ActionForKey(c.key, c.shift, c.focus), c.expected)
        << "key " << static_cast<int>(c.key) << " on "
        << (c.focus ? Entry(*c.focus).name : "nothing");
  }
}

// Scaled is pixels * dpi / 96 rounded to the nearest integer, halves away from zero.
TEST(ScaledTest, RoundsToNearestHalvesAwayFromZero) {
  // A fixed seed makes every run test the same 100000 pairs.
  std::mt19937 random(96);
  std::uniform_int_distribution<int> pixels(-40000, 40000), dpi(48, 480);
  for (int i = 0; i < 100000; ++i) {
    const int p = pixels(random), d = dpi(random);
    const double exact = static_cast<double>(p) * d / 96;  // exact in a double at these sizes
    // ASSERT rather than EXPECT stops at the first mismatch instead of reporting thousands.
    ASSERT_EQ(Scaled(p, d), static_cast<int>(std::round(exact))) << p << " at " << d;
  }
  // At kBaseDpi the scale is exactly one, and at 192 it is exactly two, so no rounding can enter.
  for (const ControlSpec& e : kControls) {
    EXPECT_EQ(Scaled(e.left, kBaseDpi), e.left);
    EXPECT_EQ(Scaled(e.width, 192), 2 * e.width);
  }
  EXPECT_EQ(Scaled(305, 144), 458);  // 457.5
  // At 480 DPI the factor is exactly 5, so this is five times kMaxWindowWidth.
  EXPECT_EQ(Scaled(kMaxWindowWidth, 480), 163135);
  // Centring subtracts the scaled window from the screen and halves the rest: the 440-pixel width
  // at 144 DPI is 660, and (1024 - 660) / 2 = 182.
  EXPECT_EQ(CentredLeft(1024, 144), 182);
  // The 305-pixel height at 144 DPI is 457.5, rounded to 458, and (768 - 458) / 2 = 155.
  EXPECT_EQ(CentredTop(768, 144), 155);
}

}  // namespace
}  // namespace quillora::ui
