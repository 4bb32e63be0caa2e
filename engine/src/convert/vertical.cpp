// The vertical forms of brackets, quotation marks and dashes, as a pair table like the
// traditional one (and one after it), and as byte-shuffle rows for the kernels that have them.
#include <array>
#include <cstring>
#include <memory>

#include "kernels/kernels.h"
#include "quillora/text.h"
#include "quillora/traditional.h"
#include "text/fast.h"
#include "text/walk.h"

namespace quillora {

namespace {

struct VerticalForm {
  std::uint16_t from, to;  // lead << 8 | trail
};

// The pause and stop marks (，。、：；！？) stand upright in columns as they are, and their
// vertical forms have no code in code page 936: they are not here.
constexpr VerticalForm kVerticalForms[] = {
    {0xA3A8, 0xA6E0},  // （ ︵
    {0xA3A9, 0xA6E1},  // ） ︶
    {0xA3FB, 0xA6F0},  // ｛ ︷
    {0xA3FD, 0xA6F1},  // ｝ ︸
    {0xA1B2, 0xA6E2},  // 〔 ︹
    {0xA1B3, 0xA6E3},  // 〕 ︺
    {0xA1BE, 0xA6EE},  // 【 ︻
    {0xA1BF, 0xA6EF},  // 】 ︼
    {0xA1B6, 0xA6E6},  // 《 ︽
    {0xA1B7, 0xA6E7},  // 》 ︾
    {0xA1B4, 0xA6E4},  // 〈 ︿
    {0xA1B5, 0xA6E5},  // 〉 ﹀
    {0xA1B8, 0xA6E8},  // 「 ﹁
    {0xA1B9, 0xA6E9},  // 」 ﹂
    {0xA1BA, 0xA6EA},  // 『 ﹃
    {0xA1BB, 0xA6EB},  // 』 ﹄
    {0xA1B0, 0xA6EA},  // “ ﹃
    {0xA1B1, 0xA6EB},  // ” ﹄
    {0xA1AE, 0xA6E8},  // ‘ ﹁
    {0xA1AF, 0xA6E9},  // ’ ﹂
    {0xA1AA, 0xA6F2},  // — ︱
    {0xA1AB, 0xA6F5},  // ～ ︴
    {0xA3DF, 0xA6F4},  // ＿ ︳
};

// Called only when a form does not fit the shuffle tables' shape: not a constant expression, so
// the build fails.
void DoesNotFitTheShuffleTables() {}

// The forms as byte-shuffle tables.
constexpr detail::VerticalRows ShuffleRows() {
  detail::VerticalRows r{};
  r.lead = 0xA6;
  for (unsigned k = 0; k < 16; ++k) r.a3_from[k] = static_cast<unsigned char>(k ^ 1);
  for (const VerticalForm& f : kVerticalForms) {
    const unsigned lead = f.from >> 8, trail = f.from & 0xFF;
    if (f.to >> 8 != r.lead) DoesNotFitTheShuffleTables();
    if (lead == 0xA1 && trail >= 0xAA && trail < 0xAA + 32) {
      r.a1[trail - 0xAA] = static_cast<unsigned char>(f.to);
    } else if (lead == 0xA3 && r.a3_from[trail & 15] == ((trail & 15) ^ 1)) {
      r.a3_from[trail & 15] = static_cast<unsigned char>(trail);
      r.a3_to[trail & 15] = static_cast<unsigned char>(f.to);
    } else {
      DoesNotFitTheShuffleTables();
    }
  }
  return r;
}
constexpr detail::VerticalRows kShuffleRows = ShuffleRows();

// A pair table (PairIndex), identity but for the vertical forms, optionally after the
// traditional table.
std::unique_ptr<std::uint16_t[]> BuildPairTable(const std::uint16_t* first) {
  const auto word = [](std::uint16_t code) {
    return detail::PairIndex(static_cast<unsigned char>(code >> 8),
                             static_cast<unsigned char>(code));
  };
  auto t = std::make_unique<std::uint16_t[]>(65536 + 2);  // two bytes the gathers may read
  for (unsigned w = 0; w < 65536; ++w) {
    t[w] = first ? first[w] : static_cast<std::uint16_t>(w);
    for (const VerticalForm& f : kVerticalForms) {
      if (t[w] == word(f.from)) t[w] = word(f.to);
    }
  }
  return t;
}

}  // namespace

const std::uint16_t* detail::VerticalPairTable(bool after_traditional) {
  static const auto plain = BuildPairTable(nullptr);
  static const auto traditional = BuildPairTable(TraditionalPairTable());
  return after_traditional ? traditional.get() : plain.get();
}

const detail::VerticalRows& detail::VerticalShuffleRows() { return kShuffleRows; }

Text ToVerticalPunctuation(TextView t) {
  using namespace detail;
  const unsigned char* s = Bytes(t);
  const std::size_t n = t.size();
  const std::uint16_t* pairs = VerticalPairTable(false);
  Text r = UninitializedText(n);
  unsigned char* out = Bytes(r);
  MapPairsFrom(s, n, ActiveKernel().map_pairs(s, n, out, pairs).i, out, pairs);
  return r;
}

}  // namespace quillora
