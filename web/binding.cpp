// The page's way into the engine: the worker writes a request's texts (UTF-8) into this module's
// memory, calls quillora_run once, and reads the result from quillora_result until the next
// call. Every text crosses as UTF-8 and goes through the engine's UTF-8 cells.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "quillora/classical.h"
#include "quillora/slanted.h"
#include "quillora/utf8.h"

namespace {

// Kept in step with worker.js.
enum Generator : int { kClassical = 0, kSlanted = 1, kDecorate = 2 };

enum Flag : std::uint32_t {
  kTraditional = 1u << 0,
  kRemoveSpaces = 1u << 1,
  kFullWidth = 1u << 2,
  kFullWidthBlanks = 1u << 3,
  kVerticalPunctuation = 1u << 4,
  kLineColumns = 1u << 5,
  kHeightFromLines = 1u << 6,
  kLeftToRight = 1u << 7,
};

enum Status : int {
  kResult = 0,
  kNoResult = 1,  // the window's silent refusals: an empty input, a count below 1, no marker
  kTooLarge = 2,  // the result would pass the engine's 2 GiB limit
  kTooManyCharacters = 3,  // more different characters outside GBK than there are codes
  kInvalidUtf8 = 4,        // not from a page: its strings always encode to valid UTF-8
};

// The page writes its result with "\n", as a text box holds it.
constexpr std::string_view kLineEnd = "\n";

std::string g_result;

std::string_view View(const char* data, std::size_t size) { return {data, size}; }

Status StatusOf(const quillora::Utf8Outcome& outcome) {
  switch (outcome.status) {
    case quillora::Utf8Cells::Status::kOk:
      return outcome.has_result ? kResult : kNoResult;
    case quillora::Utf8Cells::Status::kTooLong:
      return kTooLarge;
    case quillora::Utf8Cells::Status::kTooManyCharacters:
      return kTooManyCharacters;
    case quillora::Utf8Cells::Status::kInvalidUtf8:
      break;
  }
  return kInvalidUtf8;
}

}  // namespace

extern "C" {

// Runs one generator. `text` is the input (classical, slanted) or the output box (decorate);
// `argument` the per-column text (classical) or the marker (decorate); `separator` the
// classical layout's column separator. No result from a text that passes the window's guards
// can only be the size limit, and says so.
EMSCRIPTEN_KEEPALIVE int quillora_run(int generator, const char* text, std::size_t text_size,
                                      const char* argument, std::size_t argument_size,
                                      const char* separator, std::size_t separator_size,
                                      std::uint32_t flags) {
  std::string().swap(g_result);
  const std::string_view input = View(text, text_size);
  const std::string_view arg = View(argument, argument_size);
  quillora::Utf8Outcome outcome;
  bool guarded = false;  // whether the window's guards let the call through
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
      guarded = !input.empty() && (o.height_from_lines || quillora::PerColumnCountUtf8(arg) > 0);
      break;
    }
    case kSlanted: {
      quillora::SlantedOptions o;
      o.full_width_blanks = flags & kFullWidthBlanks;
      outcome = quillora::SlantedTextUtf8(input, o, kLineEnd);
      guarded = !input.empty();
      break;
    }
    case kDecorate:
      outcome = quillora::DecorateTextUtf8(input, arg, kLineEnd);
      guarded = !arg.empty();
      break;
    default:
      return kNoResult;
  }
  Status status = StatusOf(outcome);
  if (status == kNoResult && guarded) status = kTooLarge;
  if (status == kResult) g_result = std::move(outcome.text);
  return status;
}

EMSCRIPTEN_KEEPALIVE const char* quillora_result() { return g_result.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t quillora_result_size() { return g_result.size(); }
// Gives the result's memory back once the worker has read it.
EMSCRIPTEN_KEEPALIVE void quillora_release() { std::string().swap(g_result); }

}  // extern "C"
