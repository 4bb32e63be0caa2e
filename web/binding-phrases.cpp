// The page's way into the phrase conversion, beside binding.cpp's generators: the worker hands
// the phrase data over once (fetched on demand, since it is five times the rest of the page),
// then converts a text by a standard, and lays the converted text out through quillora_run with
// the table off, as the command's --convert does.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "protocol.h"  // generated from protocol.txt
#include "quillora/convert.h"

namespace {

using namespace quillora::web;

std::unique_ptr<quillora::PhraseData> g_data;
std::string g_converted;
std::string g_guesses;  // JSON

// The UTF-16 units of valid UTF-8: a four-byte character is two, every other one.
std::size_t Utf16Length(std::string_view utf8) {
  std::size_t n = 0;
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if ((b & 0xC0) != 0x80) n += b >= 0xF0 ? 2 : 1;
  }
  return n;
}

void AppendJsonString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

// The guesses as the worker reads them: [[at, length, chosen, source, [candidates]], ...], `at`
// and `length` in UTF-16 units of the converted text, which is where the page works.
std::string GuessesJson(const std::vector<quillora::PhraseGuess>& guesses,
                        std::string_view converted) {
  std::string out = "[";
  std::size_t byte = 0, unit = 0;  // a place in the converted text, in both measures
  bool first = true;
  for (const quillora::PhraseGuess& g : guesses) {
    // Guesses come in the order of the text; one that the text does not hold where it says is
    // left out rather than marked in the wrong place.
    if (g.result_offset < byte || g.result_offset > converted.size() ||
        converted.substr(g.result_offset, g.chosen.size()) != g.chosen || g.chosen.empty()) {
      continue;
    }
    unit += Utf16Length(converted.substr(byte, g.result_offset - byte));
    byte = g.result_offset;
    out += first ? "[" : ",[";
    first = false;
    out += std::to_string(unit) + "," + std::to_string(Utf16Length(g.chosen)) + ",";
    AppendJsonString(out, g.chosen);
    out += ',';
    AppendJsonString(out, g.source);
    out += ",[";
    for (std::size_t i = 0; i < g.candidates.size(); ++i) {
      if (i) out += ',';
      AppendJsonString(out, g.candidates[i]);
    }
    out += "]]";
  }
  out += "]";
  return out;
}

}  // namespace

extern "C" {

// Reads the phrase data (the text tools/gen_opencc.py writes); kResult, or kPhrasesUnavailable
// when it is not such data.
EMSCRIPTEN_KEEPALIVE int quillora_load_phrases(const char* text, std::size_t size) {
  std::string error;
  g_data = quillora::PhraseData::Parse(std::string(text, size), error);
  return g_data ? kResult : kPhrasesUnavailable;
}

// Converts `text` (valid UTF-8) by the standard named `standard`, into quillora_phrase_text;
// with `guesses`, the guesses of the conversion too, into quillora_phrase_guesses.
// kPhrasesUnavailable without data or for a name the data does not hold.
EMSCRIPTEN_KEEPALIVE int quillora_convert_phrases(const char* standard, std::size_t standard_size,
                                                  const char* text, std::size_t text_size,
                                                  int guesses) {
  std::string().swap(g_converted);
  std::string().swap(g_guesses);
  const quillora::PhraseStandard* s =
      g_data ? g_data->Find(std::string_view(standard, standard_size)) : nullptr;
  if (!s) return kPhrasesUnavailable;
  const std::string_view input(text, text_size);
  g_converted = quillora::ConvertPhrases(*s, input);
  g_guesses = guesses ? GuessesJson(quillora::PhraseGuesses(*s, input), g_converted) : "[]";
  return kResult;
}

EMSCRIPTEN_KEEPALIVE const char* quillora_phrase_text() { return g_converted.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t quillora_phrase_text_size() { return g_converted.size(); }
EMSCRIPTEN_KEEPALIVE const char* quillora_phrase_guesses() { return g_guesses.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t quillora_phrase_guesses_size() { return g_guesses.size(); }
// Gives the conversion's memory back once the worker has read it.
EMSCRIPTEN_KEEPALIVE void quillora_phrase_release() {
  std::string().swap(g_converted);
  std::string().swap(g_guesses);
}

}  // extern "C"
