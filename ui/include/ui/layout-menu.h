// The layout options of the generators, offered in the system menu's submenu 排版. All are off at
// start, so the window behaves as it always has until the user turns one on; the choices live
// only as long as the window.
#pragma once

#include <array>
#include <string_view>

namespace quillora::ui {

enum class LayoutOption { kFullWidthBlanks, kVerticalPunctuation, kLineColumns, kLeftToRight };
inline constexpr int kLayoutOptionCount = 4;

struct LayoutMenuItem {
  LayoutOption option;
  std::string_view caption;  // code page 936
};

inline constexpr std::string_view kLayoutMenuCaption = "\xC5\xC5\xB0\xE6";  // 排版
// In the order the submenu shows them.
inline constexpr std::array<LayoutMenuItem, kLayoutOptionCount> kLayoutMenu = {{
    {LayoutOption::kFullWidthBlanks,
     "\xC8\xAB\xBD\xC7\xBF\xD5\xB8\xF1\xB2\xB9\xCE\xBB"},                      // 全角空格补位
    {LayoutOption::kVerticalPunctuation, "\xCA\xFA\xC5\xC5\xB1\xEA\xB5\xE3"},  // 竖排标点
    {LayoutOption::kLineColumns, "\xC3\xBF\xD0\xD0\xD2\xBB\xC1\xD0"},          // 每行一列
    {LayoutOption::kLeftToRight, "\xB4\xD3\xD7\xF3\xB5\xBD\xD3\xD2"},          // 从左到右
}};

// Which layout options are checked; a default-made one has none.
class LayoutChoices {
 public:
  constexpr bool IsChecked(LayoutOption o) const { return checked_[static_cast<int>(o)]; }
  constexpr void Toggle(LayoutOption o) { checked_[static_cast<int>(o)] ^= true; }

 private:
  std::array<bool, kLayoutOptionCount> checked_{};
};

}  // namespace quillora::ui
