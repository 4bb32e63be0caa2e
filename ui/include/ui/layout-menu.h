// The layout options of the generators, offered in the system menu's submenu 排版, and the
// standard that 繁体 converts by, in its submenu 繁体标准. All are off at start (the table is the
// standard), so the window behaves as it always has until the user chooses otherwise; the
// choices live only as long as the window.
#pragma once

#include <array>
#include <cstddef>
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

// What 繁体 converts by: the one-to-one table, or a phrase standard (quillora/convert.h).
struct StandardMenuItem {
  std::string_view standard;  // the phrase standard's name; "" for the table
  std::string_view caption;   // code page 936
};

inline constexpr std::string_view kStandardMenuCaption =
    "\xB7\xB1\xCC\xE5\xB1\xEA\xD7\xBC";  // 繁体标准
// In the order the submenu shows them; the first is the start's.
inline constexpr std::array<StandardMenuItem, 5> kStandardMenu = {{
    {"", "\xD7\xD6\xB1\xED"},                         // 字表
    {"s2t", "\xCD\xA8\xD3\xC3"},                      // 通用
    {"s2tw", "\xCC\xA8\xCD\xE5"},                     // 台湾
    {"s2twp", "\xCC\xA8\xCD\xE5\xD3\xC3\xB4\xCA"},  // 台湾用词
    {"s2hk", "\xCF\xE3\xB8\xDB"},                     // 香港
}};

// Which layout options are checked and which standard is chosen; a default-made one has no
// option and the table.
class LayoutChoices {
 public:
  constexpr bool IsChecked(LayoutOption o) const { return checked_[static_cast<int>(o)]; }
  constexpr void Toggle(LayoutOption o) { checked_[static_cast<int>(o)] ^= true; }
  // An index into kStandardMenu.
  constexpr std::size_t standard() const { return standard_; }
  constexpr void ChooseStandard(std::size_t index) {
    if (index < kStandardMenu.size()) standard_ = index;
  }

 private:
  std::array<bool, kLayoutOptionCount> checked_{};
  std::size_t standard_ = 0;
};

}  // namespace quillora::ui
