// The slanted staircase: every character cell on a line of its own, each line indented two
// spaces further than the one before.
#pragma once

#include "quillora/text.h"

namespace quillora {

// Beyond the window's staircase, all off by default.
struct SlantedOptions {
  // Each step of the indent is one ideographic space (A1 A1) instead of two ASCII spaces, so
  // that the steps keep the width of a character in proportional fonts. Same byte count.
  bool full_width_blanks = false;
};

// No result for the empty input; otherwise the staircase of the full-width text with its line
// breaks removed, n * n + 3 * n - 2 bytes for n cells (the empty text for none). No result as
// well when that size exceeds kMaxTextLength.
MaybeText SlantedText(TextView input, const SlantedOptions& options = {});

}  // namespace quillora
