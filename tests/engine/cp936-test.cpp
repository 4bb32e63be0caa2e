// The CP936 edge: the table against glibc's iconv, code by code, and the whole-text conversions
// against the one-character-at-a-time reference.
#include "quillora/cp936.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>

#include "support/bytes.h"
#include "support/cpu-time.h"
#include "support/cp936-reference.h"

namespace quillora {
namespace {

using test::EncodeUtf8;
using test::Hex;
using Status = Cp936FromUtf8::Status;

// One conversion with glibc's iconv: the bytes it makes, or nullopt when it refuses the input.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() { iconv_close(cd_); }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  std::optional<std::string> operator()(std::string_view in) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char out[16];
    char* src = const_cast<char*>(in.data());
    char* dst = out;
    std::size_t left = in.size(), room = sizeof out;
    if (iconv(cd_, &src, &left, &dst, &room) == static_cast<std::size_t>(-1) || left != 0) {
      return std::nullopt;
    }
    return std::string(out, dst);
  }

 private:
  iconv_t cd_;
};

std::string Utf32(char32_t cp) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &cp, 4);  // little-endian, as the engine assumes
  return s;
}

char32_t Utf32ToCodePoint(std::string_view s) {
  char32_t cp = 0;
  if (s.size() == 4) std::memcpy(&cp, s.data(), 4);
  return cp;
}

bool IsPair(unsigned lead, unsigned trail) {
  return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

TEST(Cp936Test, EveryPairDecodesAsIconvDoes) {
  Iconv decode("UTF-32LE", "CP936");
  ASSERT_TRUE(decode.ok());
  int characters = 0;
  for (unsigned code = 0; code <= 0xFFFF; ++code) {
    const unsigned lead = code >> 8, trail = code & 0xFF;
    const char32_t got = Cp936CodePoint(static_cast<std::uint16_t>(code));
    if (!IsPair(lead, trail)) {
      ASSERT_EQ(got, 0u) << std::hex << code;
      continue;
    }
    const auto want = decode(std::string{static_cast<char>(lead), static_cast<char>(trail)});
    ASSERT_EQ(got, want ? Utf32ToCodePoint(*want) : 0u) << std::hex << code;
    if (got) {
      ++characters;
      ASSERT_EQ(Cp936Code(got), code) << std::hex << code;  // the round trip
    }
  }
  EXPECT_EQ(characters, 21791);
}

// Every code point from U+0080 on, through iconv's encoder and through the engine's, both the
// table and the whole-text conversion.
TEST(Cp936Test, EveryCodePointEncodesAsIconvDoes) {
  Iconv encode("CP936", "UTF-32LE");
  ASSERT_TRUE(encode.ok());
  for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const auto want = encode(Utf32(cp));
    const Cp936FromUtf8 got = Utf8ToCp936(EncodeUtf8(cp));
    if (cp >= 0xE0000 && cp <= 0xE007F) {
      // glibc drops the language tags without a trace; here they have no GBK form.
      ASSERT_EQ(want, "") << std::hex << static_cast<unsigned>(cp);
      ASSERT_EQ(got.status, Status::kNoCp936Form) << std::hex << static_cast<unsigned>(cp);
      continue;
    }
    if (!want) {
      ASSERT_EQ(Cp936Code(cp), 0u) << std::hex << static_cast<unsigned>(cp);
      ASSERT_EQ(got.status, Status::kNoCp936Form) << std::hex << static_cast<unsigned>(cp);
      ASSERT_EQ(got.code_point, cp);
      continue;
    }
    ASSERT_EQ(got.status, Status::kOk) << std::hex << static_cast<unsigned>(cp);
    ASSERT_EQ(Hex(got.text), Hex(*want)) << std::hex << static_cast<unsigned>(cp);
    if (want->size() == 2) {
      ASSERT_EQ(Cp936Code(cp), static_cast<unsigned char>((*want)[0]) << 8 |
                                   static_cast<unsigned char>((*want)[1]));
    } else {
      ASSERT_EQ(cp, kEuroSign);  // the one single byte above ASCII
      ASSERT_EQ(Cp936Code(cp), 0u);
    }
  }
  EXPECT_EQ(Hex(Cp936ToUtf8("\x80").utf8), Hex(EncodeUtf8(kEuroSign)));
}

TEST(Cp936Test, Utf8FailuresAreTheFirstInTheText) {
  struct Case {
    std::string utf8;
    Status status;
    std::size_t at;
    char32_t code_point;
  } cases[] = {
      {"a\xF0\x9F\x98\x80", Status::kNoCp936Form, 1, 0x1F600},
      {"\xEA\xB0\x80\xFF", Status::kNoCp936Form, 0, 0xAC00},  // before a stray byte
      {"\xFF\xEA\xB0\x80", Status::kInvalidUtf8, 0, 0},
      {"ab\xC3", Status::kInvalidUtf8, 2, 0},                          // truncated at the end
      {"\xE4\xB8z", Status::kInvalidUtf8, 0, 0},                       // truncated inside
      {"\xC0\xAF", Status::kInvalidUtf8, 0, 0},                        // overlong
      {"\xE0\x80\xAF", Status::kInvalidUtf8, 0, 0},                    // overlong, three bytes
      {"\xF0\x8F\xBF\xBF", Status::kInvalidUtf8, 0, 0},                // overlong, four bytes
      {"a\xED\xA0\x80", Status::kInvalidUtf8, 1, 0},                   // surrogate
      {"\xF4\x90\x80\x80", Status::kInvalidUtf8, 0, 0},                // above U+10FFFF
      {"\x80", Status::kInvalidUtf8, 0, 0},                            // a continuation byte alone
      {"12345678\xF0\x9F\x98\x80", Status::kNoCp936Form, 8, 0x1F600},  // after a whole word
  };
  for (const Case& c : cases) {
    const Cp936FromUtf8 r = Utf8ToCp936(c.utf8);
    EXPECT_EQ(r.status, c.status) << Hex(c.utf8);
    EXPECT_EQ(r.at, c.at) << Hex(c.utf8);
    EXPECT_EQ(r.code_point, c.code_point) << Hex(c.utf8);
    EXPECT_EQ(r.text, "") << Hex(c.utf8);
  }
}

TEST(Cp936Test, LineEnds) {
  EXPECT_EQ(Hex(Utf8ToCp936("\na\nb\r\nc\r\r\n\n", true).text), Hex("\r\na\r\nb\r\nc\r\r\n\r\n"));
  EXPECT_EQ(Utf8ToCp936("a\nb\r\n", false).text, "a\nb\r\n");
  EXPECT_EQ(Cp936ToUtf8("a\r\nb\r\r\n\n", "\n").utf8, "a\nb\r\n\n");
  EXPECT_EQ(Cp936ToUtf8("a\r\nb", "\r\n").utf8, "a\r\nb");
  // A lead byte never takes CR as its trail: the line end is found after it.
  const Utf8FromCp936 r = Cp936ToUtf8("\xD6\r\n", "\n");
  EXPECT_EQ(Hex(r.utf8), Hex("\xEF\xBF\xBD\n"));
  EXPECT_EQ(r.replaced, 1u);
}

// Both conversions equal the reference on random texts of every kind, and valid UTF-8 that
// converts comes back as it went.
TEST(Cp936Test, ConversionsEqualTheReference) {
  std::mt19937 rng(936);
  for (int round = 0; round < 3000; ++round) {
    const bool crlf = round % 2 == 0;
    const std::string utf8 = test::RandomUtf8(rng, round < 2000 ? 40 : 4000, round % 3 == 0);
    const Cp936FromUtf8 got = Utf8ToCp936(utf8, crlf);
    const Cp936FromUtf8 want = test::NaiveUtf8ToCp936(utf8, crlf);
    ASSERT_EQ(got.status, want.status) << Hex(utf8);
    ASSERT_EQ(got.at, want.at) << Hex(utf8);
    ASSERT_EQ(got.code_point, want.code_point) << Hex(utf8);
    ASSERT_EQ(Hex(got.text), Hex(want.text)) << Hex(utf8);
    if (got.status == Status::kOk && !crlf) {
      const Utf8FromCp936 back = Cp936ToUtf8(got.text);
      ASSERT_EQ(back.replaced, 0u) << Hex(utf8);
      ASSERT_EQ(Hex(back.utf8), Hex(utf8));
    }

    const std::string cp936 = test::RandomCp936(rng, round < 2000 ? 40 : 4000);
    for (std::string_view line_end : {"\r\n", "\n"}) {
      const Utf8FromCp936 u = Cp936ToUtf8(cp936, line_end);
      const Utf8FromCp936 v = test::NaiveCp936ToUtf8(cp936, line_end);
      ASSERT_EQ(Hex(u.utf8), Hex(v.utf8)) << Hex(cp936);
      ASSERT_EQ(u.replaced, v.replaced) << Hex(cp936);
    }
  }
}

// Twice the input takes about twice the time, whatever the share of bytes that are no character
// (each of which once cost a pass over the rest of the text). The best of five runs of each size,
// in the thread's processor time, which a busy machine does not stretch as it does the clock's.
TEST(Cp936Test, TimeIsLinearInTheInput) {
  const auto repeat = [](std::string_view piece, std::size_t n) {
    std::string s;
    while (s.size() < n) s += piece;
    return s;
  };
  constexpr std::size_t kSmall = 1 << 20;
  for (std::string_view piece : {"\t\xD6", "\xD6\xD0\xFF", "\x80"}) {
    const std::string small = repeat(piece, kSmall), large = repeat(piece, 16 * kSmall);
    const double t1 = test::BestCpuSeconds(5, [&] { Cp936ToUtf8(small, "\n"); });
    const double t16 = test::BestCpuSeconds(5, [&] { Cp936ToUtf8(large, "\n"); });
    // Linear is 16 times, quadratic 256: a wide margin for caches shared with other work.
    EXPECT_LT(t16, 64 * t1) << Hex(piece);
  }
}

}  // namespace
}  // namespace quillora
