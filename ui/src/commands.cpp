/*
 * Turns each control's table entry into an action. OnEvent checks that the event is the one the
 * entry names, then RunCommand either calls a generator or makes a single platform call. The three
 * generators read their inputs and options at call time from the controls and from the
 * LayoutChoices they are passed. They write only 编辑框2, and always through Generate, so a failed
 * build leaves that box as it was. The marker commands keep the radio group consistent by hand,
 * because SetChecked changes just one button.
 */
#include "ui/commands.h"

#include <new>

#include "quillora/classical.h"
#include "quillora/convert.h"
#include "quillora/decorate.h"
#include "quillora/slanted.h"

namespace quillora::ui {

namespace {

// Generators write 编辑框2 once, with the whole result. No result, or no memory to build one,
// leaves it as it was.
template <class Make>
void Generate(Platform& p, Make make) {
  MaybeText result;
  try {
    result = make();
  } catch (const std::bad_alloc&) {
    return;
  }
  // An empty result leaves the box unchanged. This happens, for example, when a phrase standard
  // cannot be found.
  if (result) p.WriteText(Control::编辑框2, *result);
}

void Classical(Platform& p, const LayoutChoices& layout) {
  const Text input = p.ReadText(Control::编辑框1);
  const Text per_column = p.ReadText(Control::编辑框3);
  ClassicalOptions options;
  options.traditional = p.IsChecked(Control::选择框3);
  options.remove_spaces = p.IsChecked(Control::选择框1);
  options.full_width = p.IsChecked(Control::选择框2);
  options.full_width_blanks = layout.IsChecked(LayoutOption::kFullWidthBlanks);
  options.vertical_punctuation = layout.IsChecked(LayoutOption::kVerticalPunctuation);
  options.line_columns = layout.IsChecked(LayoutOption::kLineColumns);
  options.left_to_right = layout.IsChecked(LayoutOption::kLeftToRight);
  // ChooseStandard rejects indices past the end, so this lookup stays in range. Entry 0's empty
  // name means the table is used.
  const std::string_view standard = kStandardMenu[layout.standard()].standard;
  if (options.traditional && !standard.empty()) {
    // A phrase standard converts the text; the table then stays out of it.
    options.traditional = false;
    // The lambda runs inside Generate, so the captured references are still valid. Missing data or
    // an unknown standard yields nullopt, which keeps 编辑框2 as it was instead of falling back to
    // the table.
    Generate(p, [&]() -> MaybeText {
      const PhraseData* data = PhraseData::BuiltIn();
      const PhraseStandard* s = data ? data->Find(standard) : nullptr;
      if (!s) return std::nullopt;
      return ClassicalLayout(ConvertPhrasesCp936(*s, input), per_column, options);
    });
    return;
  }
  Generate(p, [&] { return ClassicalLayout(input, per_column, options); });
}

// The staircase knows only the first layout option.
void Slanted(Platform& p, const LayoutChoices& layout) {
  const Text input = p.ReadText(Control::编辑框1);
  const SlantedOptions options{.full_width_blanks =
                                   layout.IsChecked(LayoutOption::kFullWidthBlanks)};
  Generate(p, [&] { return SlantedText(input, options); });
}

void Decorate(Platform& p) {
  const Text source = p.ReadText(Control::编辑框2);
  Text marker;
  // The first checked button wins, in the order 单选框1, 单选框2, 单选框3. If none is checked, nothing is
  // written.
  if (p.IsChecked(Control::单选框1)) {
    marker = kArrowMarker;
  } else if (p.IsChecked(Control::单选框2)) {
    marker = kCurrencyMarker;
  } else if (p.IsChecked(Control::单选框3)) {
    marker = p.ReadText(Control::编辑框4);
  } else {
    return;
  }
  // An empty marker, such as a blank 编辑框4, writes nothing.
  if (IsEmpty(marker)) return;
  Generate(p, [&] { return DecorateText(source, marker); });
}

void SelectCustomMarker(Platform& p) {
  // This runs when 编辑框4 gains focus. The other two buttons are cleared here so that exactly one
  // stays checked.
  p.SetChecked(Control::单选框2, false);
  p.SetChecked(Control::单选框1, false);
  p.SetChecked(Control::单选框3, true);
}

void EnableCustomMarker(Platform& p) {
  // This only ever enables the box; nothing in this file disables it again.
  if (p.IsChecked(Control::单选框3)) p.SetEnabled(Control::编辑框4, true);
}

}  // namespace

void RunCommand(Command command, Platform& p, const LayoutChoices& layout) {
  switch (command) {
    case Command::kNone:
      return;
    case Command::kClassical:
      return Classical(p, layout);
    case Command::kSlanted:
      return Slanted(p, layout);
    case Command::kDecorate:
      return Decorate(p);
    case Command::kPaste:
      // When the clipboard is busy or holds no text, pasting empties 编辑框1.
      return p.WriteText(Control::编辑框1, p.ReadClipboard());
    case Command::kCopy:
      // If the write fails, the clipboard keeps its old content and nothing is reported.
      p.WriteClipboard(p.ReadText(Control::编辑框2));
      return;
    case Command::kWiden:
      // At 540 the window reaches past 分组框1 (left 436 + width 80), which shows the panel; the
      // narrow width of 438 cuts it off again.
      return p.SetWindowWidth(kWideWidth);
    case Command::kNarrow:
      return p.SetWindowWidth(kNarrowWidth);
    case Command::kOpenSite:
      return p.OpenAddress(kMakerAddress);
    case Command::kSelectCustomMarker:
      return SelectCustomMarker(p);
    case Command::kEnableCustomMarker:
      return EnableCustomMarker(p);
  }
}

bool OnEvent(Control control, Event event, Platform& p, const LayoutChoices& layout) {
  const ControlSpec& entry = Entry(control);
  // Because kNone never matches, a control with no event in the table never runs a command.
  if (event == Event::kNone || entry.event != event) return false;
  RunCommand(entry.command, p, layout);
  return true;
}

}  // namespace quillora::ui
