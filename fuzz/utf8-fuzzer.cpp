// The generators on UTF-8: invalid input is refused where it first goes wrong; the cells are the
// grapheme clusters; no U+FFFD is made; the conversion to traditional characters keeps every
// byte it does not convert; and a text whose characters all have two-byte CP936 codes (printable
// ASCII too, for the layout and the staircase) with CR LF line breaks gives exactly the CP936
// result.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz-support.h"
#include "quillora/cp936.h"
#include "quillora/decorate.h"
#include "quillora/grapheme.h"
#include "quillora/traditional.h"
#include "quillora/utf8.h"

using namespace quillora;

namespace {

// Characters that meet the rules of clusters and the tables of the engine.
constexpr const char* kSamples[] = {
    "中",     "国", "后",     "“",      "》",   "—",  "～",     "　",     "，",     "a",
    "(",      " ",  "\t",     "\r",     "\r\n", "\n", "é",      "e",      "\u0301", "\u200D",
    "\uFE0F", "❤",  "👍",      "🏽",   "🇨",    "한", "\u1100", "\u0600", "𠮷",     "€",
    "\u302A", "ｶ",  "\uFF9E", "\u2028", "™",    "🇳",  "\uFEFF",
};

// The input's valid characters as they are, every invalid byte a sample instead.
std::string AsUtf8(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    if (const std::size_t n = Utf8SequenceLength(s, i); n > 0 && s[i] != 0) {
      out.append(s.substr(i, n));
      i += n;
    } else {
      out += kSamples[static_cast<unsigned char>(s[i]) % std::size(kSamples)];
      ++i;
    }
  }
  return out;
}

// Whether every character has a two-byte CP936 code (or is printable ASCII, when allowed) and
// every line break is CR LF: the texts on which both encodings must agree.
bool AllTwoByte(std::string_view s, bool ascii) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
      i += 2;
      continue;
    }
    if (b < 0x80) {
      if (!ascii || b < 0x20 || b == 0x7F) return false;
      ++i;
      continue;
    }
    const std::size_t n = Utf8SequenceLength(s, i);
    const Cp936FromUtf8 c = Utf8ToCp936(s.substr(i, n));
    if (c.status != Cp936FromUtf8::Status::kOk || c.text.size() != 2) return false;
    // A character with a mark after it is one cell but two characters: not such a text.
    if (GraphemeLength(s, i) != n) return false;
    i += n;
  }
  return true;
}

std::string Utf8Of(const MaybeText& gbk) {
  return gbk ? Cp936ToUtf8(*gbk, "\r\n").utf8 : std::string("(no result)");
}
std::string Utf8Of(const Utf8Outcome& r) { return r.has_result ? r.text : "(no result)"; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  fuzz::UseKernelFor(data, size);
  FuzzedDataProvider in(data, size);
  ClassicalOptions o{.traditional = in.ConsumeBool(),
                     .remove_spaces = in.ConsumeBool(),
                     .full_width = in.ConsumeBool()};
  o.full_width_blanks = in.ConsumeBool();
  o.vertical_punctuation = in.ConsumeBool();
  o.line_columns = in.ConsumeBool();
  o.left_to_right = in.ConsumeBool();
  const std::string n = std::to_string(in.ConsumeIntegralInRange(1, 12));
  const std::string raw = in.ConsumeRemainingBytesAsString();
  const std::string text = AsUtf8(raw);

  // Invalid UTF-8 is refused at its first bad byte.
  if (const std::size_t bad = FindInvalidUtf8(raw); bad != std::string::npos) {
    const Utf8Outcome r = SlantedTextUtf8(raw, {});
    LAW(r.status == Utf8Cells::Status::kInvalidUtf8 && r.at == bad, "text", raw);
  }

  const Utf8Outcome page = ClassicalLayoutUtf8(text, n, o, "\r\n");
  const Utf8Outcome stairs = SlantedTextUtf8(text, {}, "\r\n");
  const Utf8Outcome marked = DecorateTextUtf8(text, "\x01", "\r\n");
  const bool replacement_in = text.find("\xEF\xBF\xBD") != std::string::npos;
  for (const Utf8Outcome* r : {&page, &stairs, &marked}) {
    LAW(r->status == Utf8Cells::Status::kOk, "text", text);
    LAW(replacement_in || r->text.find("\xEF\xBF\xBD") == std::string::npos, "text", text, "got",
        r->text);
  }

  // Every cluster a cell: the decoration puts its marker before each one of every line.
  std::string want;
  std::string_view rest = text;
  for (std::size_t end; !rest.empty(); rest.remove_prefix(end)) {
    const std::size_t lf = rest.find('\n');
    end = lf == std::string_view::npos ? rest.size() : lf + 1;
    std::string_view line = rest.substr(0, end);
    if (line.size() >= 1 && line.back() == '\n') line.remove_suffix(1);
    if (line.size() >= 1 && line.back() == '\r' && lf != std::string_view::npos) {
      line.remove_suffix(1);
    }
    GraphemeSplitter split(line);
    for (std::string_view cluster; split.Next(cluster);) want += "\x01" + std::string(cluster);
    want += "\x01\r\n";
  }
  LAW(marked.text == want, "text", text, "got", marked.text, "want", want);

  // The conversion changes single characters with two-byte CP936 codes and keeps every other
  // cluster byte for byte, line ends as they came.
  std::string converted;
  GraphemeSplitter clusters(text);
  for (std::string_view cluster; clusters.Next(cluster);) {
    const Cp936FromUtf8 gbk = Utf8ToCp936(cluster);
    const bool one = static_cast<unsigned char>(cluster[0]) >= 0x80 &&
                     gbk.status == Cp936FromUtf8::Status::kOk && gbk.text.size() == 2;
    converted += one ? Cp936ToUtf8(ToTraditional(gbk.text), "\r\n").utf8 : std::string(cluster);
  }
  const Utf8Outcome traditional = ToTraditionalUtf8(text);
  LAW(traditional.has_result && traditional.text == converted, "text", text, "got",
      traditional.text, "want", converted);

  // Where both encodings can say it, they say the same.
  if (AllTwoByte(text, true)) {
    const Text gbk = Utf8ToCp936(text).text;
    LAW(Utf8Of(page) == Utf8Of(ClassicalLayout(gbk, n, o)), "text", text);
    LAW(Utf8Of(stairs) == Utf8Of(SlantedText(gbk)), "text", text);
    LAW(Utf8Of(traditional) == Utf8Of(ToTraditional(gbk)), "text", text);
  }
  if (AllTwoByte(text, false)) {
    const Text gbk = Utf8ToCp936(text).text;
    LAW(Utf8Of(DecorateTextUtf8(text, "↑", "\r\n")) == Utf8Of(DecorateText(gbk, "\xA1\xFC")),
        "text", text);
  }
  return 0;
}
