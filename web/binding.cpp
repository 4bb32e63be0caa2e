// The page's way into the engine: the worker writes a request's texts (UTF-8) into this module's
// memory, calls quillora_run once, and reads the result from quillora_result until the next
// call. Every text crosses as UTF-8 and goes through the engine's UTF-8 cells.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol.h"  // generated from protocol.txt
#include "quillora/classical.h"
#include "quillora/slanted.h"
#include "quillora/utf8.h"

namespace {

using namespace quillora::web;

// The page writes its result with "\n", as a text box holds it.
constexpr std::string_view kLineEnd = "\n";

std::string g_result;

std::string_view View(const char* data, std::size_t size) { return {data, size}; }

// The page's status for a missing result: the window's silent refusals, which the page names,
// and the limits.
Status StatusOf(quillora::NoResult why) {
  using quillora::NoResult;
  switch (why) {
    case NoResult::kEmptyInput:
      return kEmptyText;
    case NoResult::kCountNotANumber:
    case NoResult::kCountBelowOne:
    case NoResult::kCountWrapsAround:
      return kBadCount;
    case NoResult::kEmptyMarker:
      return kEmptyMarker;
    case NoResult::kTooManyCharacters:
      return kTooManyCharacters;
    case NoResult::kInvalidUtf8:
      return kInvalidUtf8;
    case NoResult::kTooLarge:
    case NoResult::kCodedTooLong:
      break;
  }
  return kTooLarge;
}

}  // namespace

extern "C" {

// Runs one generator. `text` is the input (classical, slanted) or the output box (decorate);
// `argument` the per-column text (classical) or the marker (decorate); `separator` the
// classical layout's column separator. No result says why, as the engine gives the reason.
EMSCRIPTEN_KEEPALIVE int quillora_run(int generator, const char* text, std::size_t text_size,
                                      const char* argument, std::size_t argument_size,
                                      const char* separator, std::size_t separator_size,
                                      std::uint32_t flags) {
  std::string().swap(g_result);
  const std::string_view input = View(text, text_size);
  const std::string_view arg = View(argument, argument_size);
  quillora::Utf8Outcome outcome;
  switch (generator) {
    case kClassical: {
      quillora::ClassicalOptions o;
      o.traditional = flags & kTraditional;
      o.remove_spaces = flags & kRemoveSpaces;
      o.full_width = flags & kFullWidth;
      o.full_width_blanks = flags & kFullWidthBlanks;
      o.vertical_punctuation = flags & kVerticalPunctuation;
      o.line_columns = flags & kLineColumns;
      o.height_from_lines = (flags & kLineColumns) && (flags & kHeightFromLines);
      o.left_to_right = flags & kLeftToRight;
      o.separator = View(separator, separator_size);
      outcome = quillora::ClassicalLayoutUtf8(input, arg, o, kLineEnd);
      break;
    }
    case kSlanted: {
      quillora::SlantedOptions o;
      o.full_width_blanks = flags & kFullWidthBlanks;
      outcome = quillora::SlantedTextUtf8(input, o, kLineEnd);
      break;
    }
    case kDecorate:
      outcome = quillora::DecorateTextUtf8(input, arg, kLineEnd);
      break;
    default:
      return kNoResult;
  }
  if (!outcome.has_result) return StatusOf(outcome.why);
  g_result = std::move(outcome.text);
  return kResult;
}

EMSCRIPTEN_KEEPALIVE const char* quillora_result() { return g_result.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t quillora_result_size() { return g_result.size(); }
// Gives the result's memory back once the worker has read it.
EMSCRIPTEN_KEEPALIVE void quillora_release() { std::string().swap(g_result); }

}  // extern "C"
