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
// classical layout's column separator. No result says why: the window's guard that refused it
// (an empty text, a count below 1, an empty marker), or else the size limit.
EMSCRIPTEN_KEEPALIVE int quillora_run(int generator, const char* text, std::size_t text_size,
                                      const char* argument, std::size_t argument_size,
                                      const char* separator, std::size_t separator_size,
                                      std::uint32_t flags) {
  std::string().swap(g_result);
  const std::string_view input = View(text, text_size);
  const std::string_view arg = View(argument, argument_size);
  quillora::Utf8Outcome outcome;
  Status refusal = kTooLarge;  // why there is no result, if there is none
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
      if (input.empty()) {
        refusal = kEmptyText;
      } else if (!o.height_from_lines && quillora::PerColumnCountUtf8(arg) < 1) {
        refusal = kBadCount;
      }
      break;
    }
    case kSlanted: {
      quillora::SlantedOptions o;
      o.full_width_blanks = flags & kFullWidthBlanks;
      outcome = quillora::SlantedTextUtf8(input, o, kLineEnd);
      if (input.empty()) refusal = kEmptyText;
      break;
    }
    case kDecorate:
      outcome = quillora::DecorateTextUtf8(input, arg, kLineEnd);
      if (arg.empty()) refusal = kEmptyMarker;
      break;
    default:
      return kNoResult;
  }
  Status status = StatusOf(outcome);
  if (status == kNoResult) status = refusal;
  if (status == kResult) g_result = std::move(outcome.text);
  return status;
}

EMSCRIPTEN_KEEPALIVE const char* quillora_result() { return g_result.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t quillora_result_size() { return g_result.size(); }
// Gives the result's memory back once the worker has read it.
EMSCRIPTEN_KEEPALIVE void quillora_release() { std::string().swap(g_result); }

}  // extern "C"
