// The window's commands on the in-memory platform.
#include "ui/commands.h"

#include <gtest/gtest.h>

#include "memory-platform.h"
#include "quillora/classical.h"
#include "quillora/convert.h"
#include "quillora/slanted.h"
#include "support/bytes.h"

namespace quillora::ui {
namespace {

using platform::MemoryPlatform;
using test::Hex;

const Text k一二三四五六七 = "\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF";
const Text kUp = "\xA1\xFC";  // ↑

// ASSERT_TRUE in a helper returns only from the helper, so a click that has no bound command is
// reported as a failure but the calling test goes on to its next lines.
void Click(MemoryPlatform& p, Control c) { ASSERT_TRUE(OnEvent(c, Event::kClicked, p)); }

// Later tests depend on these defaults: 编辑框3's "5" is the count the standard-menu test passes to
// ClassicalLayout, and 选择框3 checked is what makes a plain click convert.
TEST(CommandsTest, StartState) {
  MemoryPlatform p;
  EXPECT_EQ(p.ReadText(Control::编辑框1), "");
  EXPECT_EQ(p.ReadText(Control::编辑框2), "");
  EXPECT_EQ(p.ReadText(Control::编辑框3), "5");
  EXPECT_EQ(p.ReadText(Control::编辑框4), "");
  EXPECT_TRUE(p.IsChecked(Control::选择框3));
  EXPECT_TRUE(p.IsChecked(Control::选择框2));
  EXPECT_FALSE(p.IsChecked(Control::选择框1));
  EXPECT_TRUE(p.IsChecked(Control::单选框1));
  EXPECT_FALSE(p.IsChecked(Control::单选框2));
  EXPECT_FALSE(p.IsChecked(Control::单选框3));
}

// Seven two-byte characters at three a column give 14 / 3 / 2 + 1 = 3 columns. Shown right to
// left, row 0 is the first cell of the third, second and first columns, and rows 1 and 2 start
// with the blank of the one-character column.
TEST(CommandsTest, ClassicalReadsTheControlsAndWritesTheOutputOnce) {
  MemoryPlatform p;
  p.WriteText(Control::编辑框1, k一二三四五六七);
  p.WriteText(Control::编辑框3, "3");
  p.SetChecked(Control::选择框3, false);
  // Only the click's writes are recorded, so the one-element check below proves that the output is
  // written once and the input is never rewritten.
  p.writes.clear();
  Click(p, Control::转换);
  EXPECT_EQ(Hex(p.ReadText(Control::编辑框2)),
            Hex("\xC6\xDF\xCB\xC4\xD2\xBB\r\n  \xCE\xE5\xB6\xFE\r\n  \xC1\xF9\xC8\xFD\r\n"));
  EXPECT_EQ(p.writes, std::vector<Control>{Control::编辑框2});
  EXPECT_EQ(p.ReadText(Control::编辑框1), k一二三四五六七);

  // Traditional and half width follow the check boxes.
  p.WriteText(Control::编辑框1, "\xB9\xFA a");  // 国, a space, a
  p.WriteText(Control::编辑框3, "1");
  p.SetChecked(Control::选择框3, true);
  p.SetChecked(Control::选择框1, true);
  p.SetChecked(Control::选择框2, false);
  // With spaces removed and half width, the working text is two characters. At one a column that
  // is 4 / 1 / 2 + 1 = 3 columns, the last of them empty. Shown right to left, that empty column
  // gives the two leading spaces.
  Click(p, Control::转换);
  EXPECT_EQ(Hex(p.ReadText(Control::编辑框2)), Hex("  a\x87\xF8\r\n"));
}

TEST(CommandsTest, GeneratorsWithoutAResultLeaveTheOutputAsItWas) {
  struct Case {
    const char* what;
    Control button;
    Text input, per_column;
  } cases[] = {
      {"classical, empty input", Control::转换, "", "5"},
      {"classical, count 0", Control::转换, "\xD6\xD0", "0"},
      {"classical, count empty", Control::转换, "\xD6\xD0", ""},
      {"classical, negative count", Control::转换, "\xD6\xD0", "-5"},
      {"classical, huge count", Control::转换, "\xD6\xD0", "99999999999"},
      {"classical, result too large", Control::转换, "\xD6\xD0", "1073741823"},
      {"slanted, empty input", Control::斜字, "", "5"},
  };
  // Each case starts from a fresh platform with "keep" in the output, so a generator that writes
  // anything, even the empty text, fails the case.
  for (const Case& c : cases) {
    MemoryPlatform p;
    p.WriteText(Control::编辑框1, c.input);
    p.WriteText(Control::编辑框2, "keep");
    p.WriteText(Control::编辑框3, c.per_column);
    p.writes.clear();
    Click(p, c.button);
    EXPECT_EQ(p.ReadText(Control::编辑框2), "keep") << c.what;
    EXPECT_TRUE(p.writes.empty()) << c.what;
  }
}

TEST(CommandsTest, Slanted) {
  MemoryPlatform p;
  p.WriteText(Control::编辑框1, "\xD6\xD0\xCE\xC4");
  // This count would make the classical layout fail; the slanted text must not read it.
  p.WriteText(Control::编辑框3, "0");  // options play no part
  Click(p, Control::斜字);
  EXPECT_EQ(Hex(p.ReadText(Control::编辑框2)), Hex("\xD6\xD0\r\n  \xCE\xC4"));
  // The line break is removed before slicing, which leaves nothing to lay out. Unlike the empty
  // input above, this still yields a result, the empty text, and it is written.
  p.WriteText(Control::编辑框1, "\r\n");
  Click(p, Control::斜字);
  EXPECT_EQ(p.ReadText(Control::编辑框2), "");  // an empty result is written
}

// Each option of the menu reaches its own field of the layout, and the staircase takes only
// the first: on a text in which every option changes the page (two lines, brackets, blanks).
TEST(CommandsTest, TheLayoutMenuReachesTheGenerators) {
  // Two lines, brackets and short columns, so that each option on its own changes the page.
  const Text input = "\xA3\xA8\xD2\xBB\xA3\xA9\r\n\xB6\xFE\xC8\xFD\xCB\xC4";  // （一）, 二三四
  const std::pair<LayoutOption, bool ClassicalOptions::*> fields[] = {
      {LayoutOption::kFullWidthBlanks, &ClassicalOptions::full_width_blanks},
      {LayoutOption::kVerticalPunctuation, &ClassicalOptions::vertical_punctuation},
      {LayoutOption::kLineColumns, &ClassicalOptions::line_columns},
      {LayoutOption::kLeftToRight, &ClassicalOptions::left_to_right},
  };
  // Each call gets a fresh platform, so only the layout choices differ between pages.
  const auto page = [&](const LayoutChoices& layout) {
    MemoryPlatform p;
    p.WriteText(Control::编辑框1, input);
    p.WriteText(Control::编辑框3, "4");
    EXPECT_TRUE(OnEvent(Control::转换, Event::kClicked, p, layout));
    return p.ReadText(Control::编辑框2);
  };
  // The window's default checks must give the same page as default options, or the single-option
  // comparisons below would mix in other differences.
  const Text plain = *ClassicalLayout(input, "4", {});
  EXPECT_EQ(Hex(page({})), Hex(plain));  // nothing checked: the window's own page
  LayoutChoices all;
  ClassicalOptions all_fields;
  // Each option must change the page and must match exactly its own field. An option wired to the
  // wrong field fails one of the two checks.
  for (auto [option, field] : fields) {
    LayoutChoices one;
    one.Toggle(option);
    all.Toggle(option);
    ClassicalOptions expected;
    expected.*field = true;
    all_fields.*field = true;
    const Text want = *ClassicalLayout(input, "4", expected);
    EXPECT_NE(want, plain) << static_cast<int>(option);
    EXPECT_EQ(Hex(page(one)), Hex(want)) << static_cast<int>(option);
  }
  EXPECT_EQ(Hex(page(all)), Hex(*ClassicalLayout(input, "4", all_fields)));

  // The staircase, given every option, must use full-width blanks and nothing else. The inequality
  // shows that the blanks really change its output.
  MemoryPlatform p;
  p.WriteText(Control::编辑框1, input);
  ASSERT_TRUE(OnEvent(Control::斜字, Event::kClicked, p, all));
  EXPECT_EQ(Hex(p.ReadText(Control::编辑框2)),
            Hex(*SlantedText(input, {.full_width_blanks = true})));
  EXPECT_NE(p.ReadText(Control::编辑框2), *SlantedText(input));

  // Toggle flips only the option named; toggling it a second time unchecks it and leaves the
  // others as they were.
  all.Toggle(LayoutOption::kLeftToRight);
  EXPECT_FALSE(all.IsChecked(LayoutOption::kLeftToRight));
  EXPECT_TRUE(all.IsChecked(LayoutOption::kLineColumns));
}

// The first checked radio button wins, in the order 1, 2, 3. A custom marker that is empty gives
// no result, so the output keeps its text.
TEST(CommandsTest, DecorationMarkerChoice) {
  struct Case {
    const char* what;
    bool radio1, radio2, radio3;
    Text custom;
    std::optional<Text> expected;  // nullopt: 编辑框2 not written
  } cases[] = {
      {"arrow", true, false, false, "", kUp + "\xD6\xD0" + kUp + "\r\n"},
      {"arrow wins", true, true, true, "<>", kUp + "\xD6\xD0" + kUp + "\r\n"},
      {"currency wins over custom", false, true, true, "<>", "\xA1\xE8\xD6\xD0\xA1\xE8\r\n"},
      {"custom", false, false, true, "<>", "<>\xD6\xD0<>\r\n"},
      {"custom but empty", false, false, true, "", std::nullopt},
      {"nothing checked", false, false, false, "<>", std::nullopt},
  };
  for (const Case& c : cases) {
    MemoryPlatform p;
    // One line of one character decorates as marker, character, marker, then CRLF.
    p.WriteText(Control::编辑框2, "\xD6\xD0");
    p.WriteText(Control::编辑框4, c.custom);
    p.SetChecked(Control::单选框1, c.radio1);
    p.SetChecked(Control::单选框2, c.radio2);
    p.SetChecked(Control::单选框3, c.radio3);
    p.writes.clear();
    // The label reacts to a left-button press, not to a click.
    ASSERT_TRUE(OnEvent(Control::美化, Event::kLeftButtonDown, p));
    EXPECT_EQ(Hex(p.ReadText(Control::编辑框2)), Hex(c.expected.value_or("\xD6\xD0"))) << c.what;
    EXPECT_EQ(p.writes.size(), c.expected ? 1u : 0u) << c.what;
    EXPECT_TRUE(p.opened.empty()) << c.what;  // the label opens nothing
  }
}

// An empty output has no lines to decorate. The result is the empty text, and unlike a missing
// marker it is still written.
TEST(CommandsTest, DecoratingAnEmptyOutputWritesTheEmptyText) {
  MemoryPlatform p;
  ASSERT_TRUE(OnEvent(Control::美化, Event::kLeftButtonDown, p));
  EXPECT_EQ(p.writes, std::vector<Control>{Control::编辑框2});
  EXPECT_EQ(p.ReadText(Control::编辑框2), "");
}

TEST(CommandsTest, PasteAndCopy) {
  MemoryPlatform p;
  p.WriteText(Control::编辑框1, "old");
  p.clipboard = "\xD6\xD0\r\n\xCE\xC4";
  Click(p, Control::按钮2);
  EXPECT_EQ(p.ReadText(Control::编辑框1), "\xD6\xD0\r\n\xCE\xC4");  // whole, line breaks kept

  // An absent and an empty clipboard both paste as the empty text, and so does a busy clipboard
  // below.
  for (auto empty : {std::optional<Text>(std::nullopt), std::optional<Text>("")}) {
    p.WriteText(Control::编辑框1, "old");
    p.clipboard = empty;
    Click(p, Control::按钮2);
    EXPECT_EQ(p.ReadText(Control::编辑框1), "");
  }
  p.WriteText(Control::编辑框1, "old");
  p.clipboard = "x";
  p.clipboard_busy = true;
  Click(p, Control::按钮2);
  EXPECT_EQ(p.ReadText(Control::编辑框1), "");

  p.WriteText(Control::编辑框2, "typed");
  Click(p, Control::按钮3);  // busy: the clipboard keeps what it had
  EXPECT_EQ(p.clipboard, "x");
  p.clipboard_busy = false;
  Click(p, Control::按钮3);
  EXPECT_EQ(p.clipboard, "typed");
  p.WriteText(Control::编辑框2, "");
  Click(p, Control::按钮3);
  EXPECT_EQ(p.clipboard, "");
}

TEST(CommandsTest, ACopyTheClipboardCannotTakeChangesNothing) {
  MemoryPlatform p;
  p.clipboard = "before";
  p.WriteText(Control::编辑框1, "in");
  p.WriteText(Control::编辑框2, "0123456789");
  // Nine bytes is one short of the ten-byte output, so the copy must fail and leave the clipboard
  // and both edit boxes untouched. Ten then fits exactly.
  p.clipboard_capacity = 9;
  p.writes.clear();
  Click(p, Control::按钮3);
  EXPECT_EQ(p.clipboard, "before");
  EXPECT_EQ(p.ReadText(Control::编辑框1), "in");
  EXPECT_EQ(p.ReadText(Control::编辑框2), "0123456789");
  EXPECT_TRUE(p.writes.empty());
  p.clipboard_capacity = 10;
  Click(p, Control::按钮3);
  EXPECT_EQ(p.clipboard, "0123456789");
}

TEST(CommandsTest, WidthsAndSite) {
  MemoryPlatform p;
  // Pressing twice checks that the wide width is set, not added to.
  Click(p, Control::按钮4);
  EXPECT_EQ(p.window_width, 540);
  Click(p, Control::按钮4);
  EXPECT_EQ(p.window_width, 540);
  Click(p, Control::按钮1);
  EXPECT_EQ(p.window_width, 438);
  Click(p, Control::按钮5);
  EXPECT_EQ(p.opened, std::vector<Text>{"navorin.example"});
}

TEST(CommandsTest, CustomMarkerSelection) {
  MemoryPlatform p;
  p.SetChecked(Control::单选框2, true);
  // Focusing the custom box selects its radio button and clears the other two.
  ASSERT_TRUE(OnEvent(Control::编辑框4, Event::kGotFocus, p));
  EXPECT_FALSE(p.IsChecked(Control::单选框1));
  EXPECT_FALSE(p.IsChecked(Control::单选框2));
  EXPECT_TRUE(p.IsChecked(Control::单选框3));

  p.SetEnabled(Control::编辑框4, false);
  p.SetChecked(Control::单选框3, false);
  // Clicking 单选框3 enables the custom box only when the button is checked.
  Click(p, Control::单选框3);  // not checked: nothing
  EXPECT_FALSE(p.state(Control::编辑框4).enabled);
  p.SetChecked(Control::单选框3, true);
  Click(p, Control::单选框3);
  EXPECT_TRUE(p.state(Control::编辑框4).enabled);
}

// Events with no bound command return false and write nothing, including a click on the label,
// which takes only a press.
TEST(CommandsTest, OnlyBoundEventsRunCommands) {
  MemoryPlatform p;
  EXPECT_FALSE(OnEvent(Control::单选框1, Event::kClicked, p));
  EXPECT_FALSE(OnEvent(Control::选择框1, Event::kClicked, p));
  EXPECT_FALSE(OnEvent(Control::编辑框1, Event::kGotFocus, p));
  EXPECT_FALSE(OnEvent(Control::美化, Event::kClicked, p));
  EXPECT_FALSE(OnEvent(Control::转换, Event::kGotFocus, p));
  EXPECT_TRUE(p.writes.empty());
}


// The chosen standard converts while 繁体 is checked, and only then: the table by default, a
// phrase standard instead of it.
TEST(CommandsTest, TheStandardMenuChoosesWhat繁体ConvertsBy) {
  const Text input = "\xCD\xB7\xB7\xA2\xB8\xC9\xB2\xBF";  // 头发干部
  const auto page = [&](std::size_t standard, bool traditional) {
    MemoryPlatform p;
    p.WriteText(Control::编辑框1, input);
    p.SetChecked(Control::选择框3, traditional);
    LayoutChoices layout;
    layout.ChooseStandard(standard);
    EXPECT_TRUE(OnEvent(Control::转换, Event::kClicked, p, layout));
    return p.ReadText(Control::编辑框2);
  };
  // Default options convert by the table; none turns that off for text that is already converted
  // or must stay as typed.
  ClassicalOptions table;
  ClassicalOptions none;
  none.traditional = false;
  EXPECT_EQ(Hex(page(0, true)), Hex(*ClassicalLayout(input, "5", table)));
  // A phrase standard converts the whole input before the layout, and the table is then left out.
  // With 繁体 unchecked, the page holds the text as typed.
  for (std::size_t i = 1; i < kStandardMenu.size(); ++i) {
    const PhraseStandard& s = *PhraseData::BuiltIn()->Find(kStandardMenu[i].standard);
    EXPECT_EQ(Hex(page(i, true)), Hex(*ClassicalLayout(ConvertPhrasesCp936(s, input), "5", none)))
        << kStandardMenu[i].standard;
    EXPECT_EQ(Hex(page(i, false)), Hex(*ClassicalLayout(input, "5", none)));
  }
  // 头发干部 by phrases: 頭髮幹部, where the table gives 頭發乾部.
  const Text phrases = "\xEE\x5E\xF3\x8C\x8E\xD6\xB2\xBF";
  // Pins the built-in s2t result that the comment above contrasts with the table's.
  EXPECT_EQ(Hex(ConvertPhrasesCp936(*PhraseData::BuiltIn()->Find("s2t"), input)), Hex(phrases));
  // A choice past the menu falls back to entry 0, the table.
  LayoutChoices out_of_range;
  out_of_range.ChooseStandard(kStandardMenu.size());
  EXPECT_EQ(out_of_range.standard(), 0u);
}
}  // namespace
}  // namespace quillora::ui
