// The phrase conversion of a CP936 text: its characters converted as UTF-8, every byte that is no
// character, and every character the conversion leaves, kept exactly as it was.
#include <string>

#include "quillora/convert.h"
#include "quillora/cp936.h"

namespace quillora {

namespace {

// Whether a converted character can be written back: ASCII, the euro sign, or a two-byte code.
bool HasCp936Form(char32_t c) { return c < 0x80 || c == kEuroSign || Cp936Code(c) != 0; }

// The bytes of the character at t[i] (1 or 2) when it is one that reads back the same from its
// code point, else 0.
std::size_t CharacterAt(TextView t, std::size_t i) {
  const auto b = static_cast<unsigned char>(t[i]);
  if (b < 0x80 || b == kCp936EuroByte) return 1;
  if (i + 1 >= t.size()) return 0;
  const auto code = static_cast<std::uint16_t>(b << 8 | static_cast<unsigned char>(t[i + 1]));
  const char32_t c = Cp936CodePoint(code);
  return c != 0 && Cp936Code(c) == code ? 2 : 0;
}

}  // namespace

Text ConvertPhrasesCp936(const PhraseStandard& standard, TextView cp936) {
  Text out;
  out.reserve(cp936.size());
  for (std::size_t i = 0; i < cp936.size();) {
    std::size_t end = i;
    while (end < cp936.size()) {
      const std::size_t n = CharacterAt(cp936, end);
      if (n == 0) break;
      end += n;
    }
    if (end == i) {  // a byte that is no character of its own: kept, and it parts phrases
      out += cp936[i++];
      continue;
    }
    const std::string utf8 = Cp936ToUtf8(cp936.substr(i, end - i)).utf8;
    const std::string converted = ConvertPhrasesWhere(standard, utf8, HasCp936Form);
    out += Utf8ToCp936(converted).text;  // every character has a form: kept above
    i = end;
  }
  return out;
}

}  // namespace quillora
