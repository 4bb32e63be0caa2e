// The generators on UTF-8 text (quillora/utf8.h): each codes its texts into cells with one coder,
// runs the engine's generator on them and turns the result back.
#include "quillora/classical.h"
#include "quillora/decorate.h"
#include "quillora/slanted.h"
#include "quillora/traditional.h"
#include "quillora/utf8.h"

namespace quillora {

namespace {

using Field = Utf8Outcome::Field;

// Invalid UTF-8 and too many characters keep reasons of their own; kTooLong, and any other status,
// come out as kCodedTooLong. Code calls this only after a status other than kOk, so the kOk case
// is never reached in practice.
NoResult WhyRefused(Utf8Cells::Status status) {
  switch (status) {
    case Utf8Cells::Status::kInvalidUtf8:
      return NoResult::kInvalidUtf8;
    case Utf8Cells::Status::kTooManyCharacters:
      return NoResult::kTooManyCharacters;
    case Utf8Cells::Status::kOk:
    case Utf8Cells::Status::kTooLong:
      break;
  }
  return NoResult::kCodedTooLong;
}

// Codes one text of a run into `codes`; false (with the outcome saying why) when it cannot.
bool Code(Utf8Cells& cells, std::string_view utf8, Utf8Cells::Mode mode, Field field, Text& codes,
          Utf8Outcome& outcome, Utf8Cells::LineEnds line_ends = Utf8Cells::LineEnds::kBreaks) {
  // Every text of one run is coded by the same cells object, and Finish decodes the generator's
  // result with that same object.
  const Utf8Cells::Coded coded = cells.Encode(utf8, mode, codes, line_ends);
  if (coded.status == Utf8Cells::Status::kOk) return true;
  outcome.status = coded.status;
  outcome.at = coded.at;
  outcome.field = field;
  outcome.why = WhyRefused(coded.status);
  return false;
}

// A refused result passes through unchanged, so its reason reaches the outcome. A result is
// decoded with the run's coder and line_end, and decoding can refuse too. In both refusals
// has_result stays false.
Utf8Outcome Finish(const Utf8Cells& cells, const MaybeText& result, std::string_view line_end) {
  Utf8Outcome outcome;
  MaybeText utf8 = result ? cells.Decode(*result, line_end) : result;
  if (!utf8) {
    outcome.why = utf8.why();
    return outcome;
  }
  outcome.has_result = true;
  outcome.text = std::move(*utf8);
  return outcome;
}

}  // namespace

Utf8Outcome SlantedTextUtf8(std::string_view text, const SlantedOptions& options,
                            std::string_view line_end) {
  Utf8Cells cells;
  Utf8Outcome outcome;
  Text input;
  if (!Code(cells, text, Utf8Cells::Mode::kText, Field::kText, input, outcome)) return outcome;
  return Finish(cells, SlantedText(input, options), line_end);
}

Utf8Outcome ClassicalLayoutUtf8(std::string_view text, std::string_view per_column,
                                const ClassicalOptions& options, std::string_view line_end) {
  Utf8Cells cells;
  Utf8Outcome outcome;
  Text input, count;
  // A copy, so that its separator can be replaced by the coded one while the caller's options stay
  // as they were.
  ClassicalOptions coded = options;  // the separator in cells
  // The texts are coded in order and || stops at the first failure, so outcome.field names the
  // first text that could not be coded. Later texts are not coded at all.
  if (!Code(cells, text, Utf8Cells::Mode::kText, Field::kText, input, outcome) ||
      !Code(cells, per_column, Utf8Cells::Mode::kWhole, Field::kPerColumn, count, outcome) ||
      !Code(cells, options.separator, Utf8Cells::Mode::kWhole, Field::kSeparator, coded.separator,
            outcome)) {
    return outcome;
  }
  return Finish(cells, ClassicalLayout(input, count, coded), line_end);
}

Utf8Outcome DecorateTextUtf8(std::string_view text, std::string_view marker,
                             std::string_view line_end) {
  Utf8Cells cells;
  Utf8Outcome outcome;
  Text source, coded_marker;
  // The text is coded in kCells mode, unlike the other generators' kText; the marker is coded
  // whole, like the counts and the separator above.
  if (!Code(cells, text, Utf8Cells::Mode::kCells, Field::kText, source, outcome) ||
      !Code(cells, marker, Utf8Cells::Mode::kWhole, Field::kMarker, coded_marker, outcome)) {
    return outcome;
  }
  return Finish(cells, DecorateText(source, coded_marker), line_end);
}

Utf8Outcome ToTraditionalUtf8(std::string_view text) {
  Utf8Cells cells;
  Utf8Outcome outcome;
  Text input;
  // Only this generator codes with LineEnds::kKept instead of the default kBreaks, and its result
  // is always decoded with "\r\n" rather than a line_end from the caller.
  if (!Code(cells, text, Utf8Cells::Mode::kText, Field::kText, input, outcome,
            Utf8Cells::LineEnds::kKept)) {
    return outcome;
  }
  return Finish(cells, ToTraditional(input), "\r\n");
}

}  // namespace quillora
