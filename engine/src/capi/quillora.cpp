// The C API (quillora/quillora.h): argument checks, the engine's UTF-8 generators and phrase
// conversion, and every outcome turned into a status with a message. Nothing thrown leaves here.
#include "quillora/quillora.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "quillora/classical.h"
#include "quillora/convert.h"
#include "quillora/cp936.h"
#include "quillora/kernels.h"
#include "quillora/slanted.h"
#include "quillora/utf8.h"
#include "quillora/version.h"

namespace {

using quillora::PhraseData;
using quillora::PhraseStandard;
using quillora::Utf8Cells;
using quillora::Utf8Outcome;

// Used when the caller passes no per-column count. It is a string, so the layout reads it exactly
// as it reads a given count, and it is the count FailureOf names in messages.
constexpr std::string_view kDefaultPerColumn = "5";
// The marker quillora_decorate uses when the caller passes none.
constexpr std::string_view kDefaultMarker = "\xE2\x86\x91";  // ↑
// Every generator here writes the result's line breaks as a single "\n".
constexpr std::string_view kLineEnd = "\n";
// Any bit outside this set makes quillora_classical and quillora_slant refuse the call, with the
// unknown bits' value in the message. quillora_slant accepts every bit in the set but reads only
// QUILLORA_FULL_WIDTH_BLANKS.
constexpr unsigned kAllFlags = QUILLORA_NO_TRADITIONAL | QUILLORA_REMOVE_SPACES |
                               QUILLORA_HALF_WIDTH | QUILLORA_FULL_WIDTH_BLANKS |
                               QUILLORA_VERTICAL_PUNCTUATION | QUILLORA_LINE_COLUMNS |
                               QUILLORA_LEFT_TO_RIGHT;

// A failure on its way to the caller.
struct Failure {
  quillora_status status;
  std::string message;
  // Set only for a zero byte or invalid UTF-8; 0 for every other failure.
  std::uint64_t offset = 0;
};

// Fills `error` (when given) and returns the status.
quillora_status Report(quillora_error* error, const Failure& f) {
  // With no error struct the status is still returned, so callers may pass NULL and check only the
  // return value.
  if (error) {
    error->status = f.status;
    error->offset = f.offset;
    // Cut at a character's start, so that the message stays valid UTF-8.
    std::size_t n = std::min(f.message.size(), sizeof error->message - 1);
    // Backs up over continuation bytes only when the message was cut. For example, "ab中" (bytes a
    // b E4 B8 AD) with room for 4 bytes: n starts at 4 on AD, steps to 3 on B8, then to 2 on the
    // lead byte E4, so "ab" is copied. The n > 0 guard stops at the start of the buffer.
    while (n < f.message.size() && n > 0 &&
           (static_cast<unsigned char>(f.message[n]) & 0xC0) == 0x80) {
      --n;
    }
    // n may be 0; the terminator is written either way, so the message is always a C string.
    std::memcpy(error->message, f.message.data(), n);
    error->message[n] = '\0';
  }
  return f.status;
}

// Writes status OK, offset 0 and an empty message, so an error struct reused from an earlier
// failing call keeps no stale text.
quillora_status Ok(quillora_error* error) { return Report(error, {QUILLORA_OK, ""}); }

// Runs `body`, which returns a status after reporting it; whatever it throws becomes one too.
template <class Body>
quillora_status Guarded(quillora_error* error, Body body) {
  try {
    // A QUILLORA_KERNEL that cannot be used ends a program at the engine's first use: a library
    // refuses every call instead.
    static const std::string kernel_error = quillora::KernelEnvironmentError();
    // The check runs once per process, through the static's initialisation, and every entry point
    // shares its result.
    if (!kernel_error.empty()) return Report(error, {QUILLORA_UNUSABLE_KERNEL, kernel_error});
    return body();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  } catch (const std::exception& e) {
    // Any other standard exception keeps its own text after the prefix.
    return Report(error, {QUILLORA_INTERNAL_ERROR, std::string("internal error: ") + e.what()});
  } catch (...) {
    // A thrown non-standard object gives no text at all.
    return Report(error, {QUILLORA_INTERNAL_ERROR, "internal error"});
  }
  // Reached only from the empty bad_alloc and length_error handlers, because every path through
  // the try block returns.
  return Report(error, {QUILLORA_OUT_OF_MEMORY, "out of memory"});
}

// A result in memory of its own that quillora_free gives back.
void Give(std::string_view bytes, quillora_text* result) {
  // The result is allocated with malloc so that quillora_free (std::free) releases it. The extra
  // byte holds a terminating zero, so even an empty result has a non-null pointer to a valid C
  // string. On failure, bad_alloc reaches Guarded and becomes QUILLORA_OUT_OF_MEMORY.
  char* data = static_cast<char*>(std::malloc(bytes.size() + 1));
  if (!data) throw std::bad_alloc();
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  data[bytes.size()] = '\0';
  result->data = data;
  result->size = bytes.size();
}

// Entry points call this before Guarded, so the caller's result is null/0 on every refusal. A NULL
// result pointer is tolerated here and refused later.
void Clear(quillora_text* result) {
  if (result) *result = {nullptr, 0};
}

Failure NeedsArgument(const char* what) {
  return {QUILLORA_INVALID_ARGUMENT, std::string(what) + " is NULL"};
}

// The offset goes both into the message and into the error struct's offset field.
Failure InvalidUtf8(std::string_view what, std::uint64_t offset) {
  return {QUILLORA_INVALID_UTF8,
          std::string(what) + ": invalid UTF-8 at byte offset " + std::to_string(offset), offset};
}

// The phrase data given by quillora_load_phrases, in a build without its own.
std::mutex g_loading;
// Owns the loaded data. It is written once, under g_loading, and never replaced, so the pointer in
// g_loaded stays valid for the life of the process.
std::unique_ptr<PhraseData> g_loaded_data;
// Published with release and read with acquire in Data, so any thread that sees the pointer also
// sees the fully parsed data behind it.
std::atomic<const PhraseData*> g_loaded{nullptr};

// Built-in data always wins: once a build has its own, loaded data is never consulted.
const PhraseData* Data() {
  if (const PhraseData* built_in = PhraseData::BuiltIn()) return built_in;
  return g_loaded.load(std::memory_order_acquire);
}

// The standard named, or the failure that says why there is none.
const PhraseStandard* FindStandard(const char* name, Failure& failure) {
  // A NULL name is refused before the data is checked, so it gives QUILLORA_INVALID_ARGUMENT even
  // in a build that has no phrase data.
  if (!name) {
    failure = NeedsArgument("the standard");
    return nullptr;
  }
  const PhraseData* data = Data();
  if (!data) {
    failure = {QUILLORA_NO_PHRASE_DATA,
               "this build holds no phrase dictionaries and none were loaded"};
    return nullptr;
  }
  if (const PhraseStandard* standard = data->Find(name)) return standard;
  // The message lists every known name, joined with ", ". For example: "unknown standard 'x' (one
  // of a, b)".
  std::string names;
  for (std::string_view n : PhraseData::Names())
    names += (names.empty() ? "" : ", ") + std::string(n);
  failure = {QUILLORA_UNKNOWN_STANDARD,
             "unknown standard '" + std::string(name) + "' (one of " + names + ")"};
  return nullptr;
}

// The checks every generator's text passes: present, valid UTF-8 is the engine's to say.
bool CheckText(const char* text, std::size_t size, Failure& failure) {
  // A NULL text with size 0 is accepted as empty text.
  if (!text && size) {
    failure = NeedsArgument("the text");
    return false;
  }
  // memchr is called only when size is non-zero, since text may be NULL otherwise. For example,
  // "ab\0c" is refused with offset 2.
  if (const void* zero = size ? std::memchr(text, 0, size) : nullptr) {
    const auto at = static_cast<std::uint64_t>(static_cast<const char*>(zero) - text);
    failure = {QUILLORA_ZERO_BYTE,
               "the text holds a zero byte at byte offset " + std::to_string(at), at};
    return false;
  }
  return true;
}

// The text a generator lays out: converted by a phrase standard first when one is named.
bool Prepare(const char* text, std::size_t size, const char* convert, std::string& converted,
             std::string_view& input, Failure& failure) {
  if (!CheckText(text, size, failure)) return false;
  // An empty view is built here rather than from a possibly NULL pointer.
  input = size ? std::string_view(text, size) : std::string_view();
  if (!convert) return true;
  const PhraseStandard* standard = FindStandard(convert, failure);
  if (!standard) return false;
  // Invalid text is left to the generator, which names the place.
  if (quillora::FindInvalidUtf8(input) == std::string_view::npos) {
    // `converted` belongs to the caller, so `input` still points into live memory after this
    // function returns.
    converted = quillora::ConvertPhrases(*standard, input);
    input = converted;
  }
  return true;
}

// Declared here because FailureOf needs it before its definition, which comes after Deliver.
std::int32_t CountAsRead(std::string_view per_column);

// Why a generator refused its text or gave no result, from the engine's reason; a count is named
// as given and as read, as the command names it.
Failure FailureOf(const Utf8Outcome& outcome, std::string_view per_column = {}) {
  using Field = Utf8Outcome::Field;
  // The field the coder refused picks the noun used in the messages below.
  const char* what = outcome.field == Field::kPerColumn   ? "the per-column count"
                     : outcome.field == Field::kMarker    ? "the marker"
                     : outcome.field == Field::kSeparator ? "the separator"
                                                          : "the text";
  // A status from the coder takes precedence over the reason. kOk falls through to the switch on
  // `why`.
  switch (outcome.status) {
    case Utf8Cells::Status::kOk:
      break;
    case Utf8Cells::Status::kInvalidUtf8:
      return InvalidUtf8(what, outcome.at);
    case Utf8Cells::Status::kTooManyCharacters:
      return {QUILLORA_TOO_MANY_CHARACTERS, "the text holds more than " +
                                                std::to_string(Utf8Cells::Capacity()) +
                                                " different characters outside GBK"};
    case Utf8Cells::Status::kTooLong:
      return {QUILLORA_TOO_LARGE, std::string(what) + " is too long: coded in cells it would be " +
                                      "larger than " + std::to_string(quillora::kMaxTextLength) +
                                      " bytes"};
  }
  using quillora::NoResult;
  // The engine's own words are used for each reason that is not reworded below.
  const std::string words(quillora::NoResultMessage(outcome.why));
  switch (outcome.why) {
    case NoResult::kEmptyInput:
      return {QUILLORA_EMPTY_INPUT, words};
    case NoResult::kEmptyMarker:
      return {QUILLORA_EMPTY_MARKER, words};
    case NoResult::kCountNotANumber:
      return {QUILLORA_BAD_COUNT, words};
    case NoResult::kCountBelowOne:
      // The count is given as read, so "0" or "-3" appears as 0 or -3.
      return {QUILLORA_BAD_COUNT, "the per-column count " +
                                      std::to_string(CountAsRead(per_column)) + " is below 1"};
    case NoResult::kCountWrapsAround:
      // Both the count as given and its 32-bit reading appear, so the caller can see the wrap.
      return {QUILLORA_BAD_COUNT, "the per-column count '" + std::string(per_column) +
                                      "' wraps around to " +
                                      std::to_string(CountAsRead(per_column)) +
                                      " in 32 bits, below 1"};
    // Every other reason ends as QUILLORA_TOO_LARGE below.
    default:
      break;
  }
  return {QUILLORA_TOO_LARGE,
          "the result would be larger than " + std::to_string(quillora::kMaxTextLength) + " bytes"};
}

// A result is handed over only when the coder accepted every text and the generator produced one.
// per_column is used only in the messages for a bad count.
quillora_status Deliver(const Utf8Outcome& outcome, quillora_text* result, quillora_error* error,
                        std::string_view per_column = {}) {
  if (outcome.status != Utf8Cells::Status::kOk || !outcome.has_result) {
    return Report(error, FailureOf(outcome, per_column));
  }
  Give(outcome.text, result);
  return Ok(error);
}

// The count as the layout reads it, for the messages that name it.
std::int32_t CountAsRead(std::string_view per_column) {
  // The count is coded the way the layout codes it (kWhole, so ASCII is kept) and read with
  // ToInteger, so the message shows the number the layout refused.
  Utf8Cells cells;
  std::string coded;
  cells.Encode(per_column, Utf8Cells::Mode::kWhole, coded);
  return quillora::ToInteger(coded);
}



// Every string of the ambiguities, laid out after their records in one allocation.
quillora_ambiguities Pack(const std::vector<quillora::PhraseGuess>& guesses) {
  // The first pass sizes every string, terminator included. The +2 covers the source and chosen
  // strings. For example, source "ab", chosen "c" and candidates "c" and "d" give 3 + 2 + 2 + 2 =
  // 9 bytes and 2 pointers.
  std::size_t pointers = 0, bytes = 0;
  for (const quillora::PhraseGuess& g : guesses) {
    pointers += g.candidates.size();
    bytes += g.source.size() + g.chosen.size() + 2;
    for (const std::string& c : g.candidates) bytes += c.size() + 1;
  }
  // The block is laid out as: the records, then every guess's candidate pointers, then every
  // string.
  const std::size_t records = sizeof(quillora_ambiguity) * guesses.size();
  const std::size_t table = sizeof(const char*) * pointers;
  // At least 1 byte is allocated, so with no guesses the block still exists. `items` is the start
  // of the block, so that one pointer is all the caller frees.
  void* block = std::malloc(std::max<std::size_t>(1, records + table + bytes));
  if (!block) throw std::bad_alloc();
  auto* items = static_cast<quillora_ambiguity*>(block);
  auto** next_pointer = reinterpret_cast<const char**>(static_cast<char*>(block) + records);
  char* next_byte = static_cast<char*>(block) + records + table;
  // Copies each string with its terminator and returns where it landed; next_byte only advances.
  const auto copy = [&next_byte](const std::string& s) {
    const char* at = next_byte;
    std::memcpy(next_byte, s.c_str(), s.size() + 1);
    next_byte += s.size() + 1;
    return at;
  };
  for (std::size_t i = 0; i < guesses.size(); ++i) {
    const quillora::PhraseGuess& g = guesses[i];
    quillora_ambiguity& a = items[i];
    a.offset = g.offset;
    a.line = g.line;
    a.column = g.column;
    a.source = copy(g.source);
    a.chosen = copy(g.chosen);
    // Points at this guess's first slot in the shared pointer table; next_pointer carries on
    // across the guesses.
    a.candidates = next_pointer;
    a.candidate_count = g.candidates.size();
    for (const std::string& c : g.candidates) *next_pointer++ = copy(c);
  }
  return {items, guesses.size()};
}

}  // namespace

// One stream conversion. `unfinished` holds the bytes of a character split across pieces. `taken`
// counts the bytes already checked and fed, so an invalid byte's offset is taken plus its place in
// the piece. `finished` is set by finish or by an error, and after that feed and finish refuse the
// converter.
struct quillora_converter {
  std::unique_ptr<quillora::PhraseStream> stream;
  std::string unfinished;   // the first bytes of a character that the next piece ends
  std::uint64_t taken = 0;  // bytes of the text before `unfinished`
  bool finished = false;
};

extern "C" {

void quillora_free(void* data) { std::free(data); }

const char* quillora_version(void) { return QUILLORA_VERSION_STRING; }

// Built once and space-separated (the unknown-standard message uses ", "). The pointer stays valid
// for the life of the process.
const char* quillora_standards(void) {
  static const std::string names = [] {
    std::string s;
    for (std::string_view n : PhraseData::Names()) s += (s.empty() ? "" : " ") + std::string(n);
    return s;
  }();
  return names.c_str();
}

quillora_status quillora_classical(const char* text, size_t size, const char* per_column,
                                   const char* separator, const char* convert, unsigned flags,
                                   quillora_text* result, quillora_error* error) {
  Clear(result);
  return Guarded(error, [&] {
    // Checks run in this order: result, flags, text, standard, then the generator's own refusals.
    if (!result) return Report(error, NeedsArgument("the result"));
    if (flags & ~kAllFlags) {
      return Report(error, {QUILLORA_INVALID_ARGUMENT,
                            "unknown flags " + std::to_string(flags & ~kAllFlags)});
    }
    Failure failure;
    std::string converted;
    std::string_view input;
    if (!Prepare(text, size, convert, converted, input, failure)) return Report(error, failure);

    quillora::ClassicalOptions o;
    // A text already converted by a phrase standard skips the table conversion, even without
    // QUILLORA_NO_TRADITIONAL.
    o.traditional = !(flags & QUILLORA_NO_TRADITIONAL) && !convert;
    o.remove_spaces = flags & QUILLORA_REMOVE_SPACES;
    // Full width is on by default; QUILLORA_HALF_WIDTH turns it off.
    o.full_width = !(flags & QUILLORA_HALF_WIDTH);
    o.full_width_blanks = flags & QUILLORA_FULL_WIDTH_BLANKS;
    o.vertical_punctuation = flags & QUILLORA_VERTICAL_PUNCTUATION;
    o.line_columns = flags & QUILLORA_LINE_COLUMNS;
    o.left_to_right = flags & QUILLORA_LEFT_TO_RIGHT;
    // Applies only when the caller gave no count, so the default "5" never caps a poem's columns.
    o.height_from_lines = o.line_columns && !per_column;  // a poem: one column a line
    // Without a separator the options keep their default.
    if (separator) o.separator = separator;
    const std::string_view count = per_column ? std::string_view(per_column) : kDefaultPerColumn;

    // The count is passed again so that a refused count is named in the message.
    return Deliver(quillora::ClassicalLayoutUtf8(input, count, o, kLineEnd), result, error, count);
  });
}

quillora_status quillora_slant(const char* text, size_t size, const char* convert, unsigned flags,
                               quillora_text* result, quillora_error* error) {
  Clear(result);
  return Guarded(error, [&] {
    if (!result) return Report(error, NeedsArgument("the result"));
    if (flags & ~kAllFlags) {
      return Report(error, {QUILLORA_INVALID_ARGUMENT,
                            "unknown flags " + std::to_string(flags & ~kAllFlags)});
    }
    Failure failure;
    std::string converted;
    std::string_view input;
    if (!Prepare(text, size, convert, converted, input, failure)) return Report(error, failure);
    quillora::SlantedOptions o;
    // This is the only flag the slanted layout reads.
    o.full_width_blanks = flags & QUILLORA_FULL_WIDTH_BLANKS;
    return Deliver(quillora::SlantedTextUtf8(input, o, kLineEnd), result, error);
  });
}

quillora_status quillora_decorate(const char* text, size_t size, const char* marker,
                                  quillora_text* result, quillora_error* error) {
  Clear(result);
  return Guarded(error, [&] {
    if (!result) return Report(error, NeedsArgument("the result"));
    Failure failure;
    if (!CheckText(text, size, failure)) return Report(error, failure);
    // Decorate takes no phrase standard, so only CheckText runs on the text.
    const std::string_view m = marker ? std::string_view(marker) : kDefaultMarker;
    const std::string_view input = size ? std::string_view(text, size) : std::string_view();
    return Deliver(quillora::DecorateTextUtf8(input, m, kLineEnd), result, error);
  });
}

quillora_status quillora_traditional(const char* text, size_t size, quillora_text* result,
                                     quillora_error* error) {
  Clear(result);
  return Guarded(error, [&] {
    if (!result) return Report(error, NeedsArgument("the result"));
    Failure failure;
    if (!CheckText(text, size, failure)) return Report(error, failure);
    const std::string_view input = size ? std::string_view(text, size) : std::string_view();
    return Deliver(quillora::ToTraditionalUtf8(input), result, error);
  });
}

// Unlike the generators, this does no zero-byte check: only NULL and invalid UTF-8 are refused.
// Invalid text is refused here, with its offset, because no generator follows to name it.
quillora_status quillora_convert(const char* standard, const char* text, size_t size,
                                 quillora_text* result, quillora_error* error) {
  Clear(result);
  return Guarded(error, [&] {
    if (!result) return Report(error, NeedsArgument("the result"));
    if (!text && size) return Report(error, NeedsArgument("the text"));
    Failure failure;
    const PhraseStandard* s = FindStandard(standard, failure);
    if (!s) return Report(error, failure);
    const std::string_view input = size ? std::string_view(text, size) : std::string_view();
    const std::size_t invalid = quillora::FindInvalidUtf8(input);
    if (invalid != std::string_view::npos) return Report(error, InvalidUtf8("the text", invalid));
    Give(quillora::ConvertPhrases(*s, input), result);
    return Ok(error);
  });
}

// Returns NULL on any failure, with the reason in `error`. The caller owns the converter and
// releases it with quillora_converter_free. The unique_ptr frees the converter if creating the
// stream throws.
quillora_converter* quillora_converter_new(const char* standard, quillora_error* error) {
  quillora_converter* made = nullptr;
  Guarded(error, [&] {
    Failure failure;
    const PhraseStandard* s = FindStandard(standard, failure);
    if (!s) return Report(error, failure);
    auto converter = std::make_unique<quillora_converter>();
    converter->stream = std::make_unique<quillora::PhraseStream>(*s);
    made = converter.release();
    return Ok(error);
  });
  return made;
}

quillora_status quillora_converter_feed(quillora_converter* converter, const char* piece,
                                        size_t size, quillora_text* result, quillora_error* error) {
  Clear(result);
  return Guarded(error, [&] {
    if (!result) return Report(error, NeedsArgument("the result"));
    if (!converter) return Report(error, NeedsArgument("the converter"));
    if (!piece && size) return Report(error, NeedsArgument("the piece"));
    if (converter->finished) {
      return Report(error, {QUILLORA_INVALID_ARGUMENT, "the converter is finished"});
    }
    std::string out;
    std::string_view rest = size ? std::string_view(piece, size) : std::string_view();
    // A character begun in the piece before is ended by the first bytes of this one.
    if (!converter->unfinished.empty()) {
      const auto lead = static_cast<unsigned char>(converter->unfinished[0]);
      // The unfinished bytes start with a lead byte, since they came from Utf8UnfinishedTail. A
      // lead byte of F0 or above needs 4 bytes, E0 or above needs 3, and anything else needs 2.
      // For example, unfinished E4 followed by the piece B8 AD 41: need 3, take 2, joined E4 B8
      // AD, leaving 41.
      const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      // The take is capped by the piece's size, so a one-byte piece may leave the character still
      // unfinished.
      const std::size_t take = std::min(need - converter->unfinished.size(), rest.size());
      std::string joined = converter->unfinished + std::string(rest.substr(0, take));
      rest.remove_prefix(take);
      const bool continued = std::all_of(joined.begin() + 1, joined.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
      });
      // Still short: the bytes are kept and an empty result (a non-null pointer) is given.
      if (continued && joined.size() < need) {
        converter->unfinished = std::move(joined);  // still unfinished: nothing to convert yet
        Give(out, result);
        return Ok(error);
      }
      // A non-continuation byte, or a sequence FindInvalidUtf8 rejects, ends the stream. Whatever
      // the stream holds is flushed into the result, and the error offset is the lead byte's
      // position, `taken`.
      if (!continued || quillora::FindInvalidUtf8(joined) != std::string_view::npos) {
        converter->finished = true;
        converter->stream->Finish(out);
        Give(out, result);
        return Report(error, InvalidUtf8("the text", converter->taken));
      }
      converter->stream->Feed(joined, out);
      converter->taken += joined.size();
      converter->unfinished.clear();
    }
    // The bytes at the end that begin a character this piece does not finish are held back for the
    // next piece.
    const std::size_t tail = quillora::Utf8UnfinishedTail(rest);
    const std::string_view whole = rest.substr(0, rest.size() - tail);
    const std::size_t invalid = quillora::FindInvalidUtf8(whole);
    // The valid prefix is still converted and flushed before the converter is finished. The offset
    // counts from the start of the whole text.
    if (invalid != std::string_view::npos) {
      converter->stream->Feed(whole.substr(0, invalid), out);
      converter->stream->Finish(out);
      converter->finished = true;
      Give(out, result);
      return Report(error, InvalidUtf8("the text", converter->taken + invalid));
    }
    converter->stream->Feed(whole, out);
    converter->taken += whole.size();
    // The held-back tail is 0 to 3 bytes, and the next feed completes it.
    converter->unfinished.assign(rest.substr(whole.size()));
    Give(out, result);
    return Ok(error);
  });
}

quillora_status quillora_converter_finish(quillora_converter* converter, quillora_text* result,
                                          quillora_error* error) {
  Clear(result);
  return Guarded(error, [&] {
    if (!result) return Report(error, NeedsArgument("the result"));
    if (!converter) return Report(error, NeedsArgument("the converter"));
    if (converter->finished) {
      return Report(error, {QUILLORA_INVALID_ARGUMENT, "the converter is finished"});
    }
    converter->finished = true;
    std::string out;
    converter->stream->Finish(out);
    Give(out, result);
    // The text ended mid-character. The flushed output is still handed over in `result`, together
    // with the error status.
    if (!converter->unfinished.empty()) {
      return Report(error, InvalidUtf8("the text", converter->taken));  // a truncated character
    }
    return Ok(error);
  });
}

// Safe to call with NULL (delete does nothing), and on a finished converter or one still running.
void quillora_converter_free(quillora_converter* converter) { delete converter; }

quillora_status quillora_ambiguities_of(const char* standard, const char* text, size_t size,
                                        quillora_ambiguities* result, quillora_error* error) {
  // The result is zeroed before Guarded so it is null/0 on every refusal. The text gets no
  // zero-byte check.
  if (result) *result = {nullptr, 0};
  return Guarded(error, [&] {
    if (!result) return Report(error, NeedsArgument("the result"));
    if (!text && size) return Report(error, NeedsArgument("the text"));
    Failure failure;
    const PhraseStandard* s = FindStandard(standard, failure);
    if (!s) return Report(error, failure);
    const std::string_view input = size ? std::string_view(text, size) : std::string_view();
    const std::size_t invalid = quillora::FindInvalidUtf8(input);
    if (invalid != std::string_view::npos) return Report(error, InvalidUtf8("the text", invalid));
    *result = Pack(quillora::PhraseGuesses(*s, input));
    return Ok(error);
  });
}

quillora_status quillora_load_phrases(const char* data, size_t size, quillora_error* error) {
  return Guarded(error, [&] {
    if (!data && size) return Report(error, NeedsArgument("the data"));
    // With built-in or already loaded data, `data` is ignored and nothing is parsed.
    if (Data()) return Ok(error);
    const std::lock_guard<std::mutex> lock(g_loading);
    // Checked again under the lock, so two threads racing here parse at most once.
    if (g_loaded.load()) return Ok(error);
    std::string why;
    std::unique_ptr<PhraseData> parsed = PhraseData::Parse(
        std::string(size ? std::string_view(data, size) : std::string_view()), why);
    // A failed parse leaves nothing loaded, so a later call may try again.
    if (!parsed) {
      return Report(error, {QUILLORA_BAD_PHRASE_DATA, "not phrase dictionaries: " + why});
    }
    g_loaded_data = std::move(parsed);
    // The owner is set before the pointer is published, so readers never see a pointer to data
    // that is not yet stored.
    g_loaded.store(g_loaded_data.get(), std::memory_order_release);
    return Ok(error);
  });
}

}  // extern "C"
