// The classical vertical layout: columns of N character cells standing right to left,
// written out row by row.
#pragma once

#include "quillora/text.h"

namespace quillora {

struct ClassicalOptions {
  // The window's three check boxes.
  bool traditional = true;
  bool remove_spaces = false;
  bool full_width = true;  // off: the text's full-width forms come out as ASCII

  // For pasting where fonts are proportional; all off by default, and with all of them off the
  // layout is the window's byte for byte.
  bool full_width_blanks = false;     // a blank cell is the ideographic space A1 A1, not "  "
  bool vertical_punctuation = false;  // brackets, quotation marks, dashes in their vertical forms
  bool line_columns = false;          // every line of the input starts a column of its own
  bool height_from_lines = false;     // with line_columns: the column height is the longest
                                      // line's cell count, and the per-column text is not read
  bool left_to_right = false;         // the first column at the left
  Text separator{};                   // between neighbouring columns of every row
};

// Whether any option beyond the window's three is on.
bool HasLayoutOptions(const ClassicalOptions& options);

// No result for an empty input, a per-column count (read with ToInteger) of 0 or below, or a
// result that would exceed kMaxTextLength. Otherwise N rows of C cells, each row ending in
// "\r\n".
//
// The window's layout cuts the working text (traditional, full width, line breaks removed,
// spaces removed) into columns of N cells, C = L / 2N + 1 of them (so a text that fills its
// columns exactly gets an empty one at the left), and passes the whole result through
// ToHalfWidth when full width is off.
//
// With line_columns, the working text of each line of the input (split as SplitText splits at
// "\r\n") fills one column or more, an empty line one blank column, and no empty column is
// added. With full width off and any of the options above on, ToHalfWidth applies to each cell
// of the text on its own: blanks and separators are kept as they are.
MaybeText ClassicalLayout(TextView input, TextView per_column, const ClassicalOptions& options);

}  // namespace quillora
