#include "quillora/traditional.h"

#include <memory>

#include "text/fast.h"
#include "kernels/kernels.h"
#include "text/walk.h"

namespace quillora {

namespace {

struct Pair {
  unsigned char lead, trail, to_lead, to_trail;
};

// The converting pairs, as tools/gen_traditional.py makes them: the table's source.
constexpr Pair kPairs[] = {
#include "traditional_pairs.inc"
};

// The table and two bytes after it, which the kernels' gathers of four bytes may read.
struct PaddedTable {
  TraditionalTableType entries;
  std::uint16_t padding[2];
};

}  // namespace

const TraditionalTableType& TraditionalTable() {
  // Built once, at first use: identity, then the converting pairs written over it.
  static const std::unique_ptr<const PaddedTable> table = [] {
    auto t = std::make_unique<PaddedTable>();
    for (unsigned pair = 0; pair < t->entries.size(); ++pair) {
      t->entries[pair] = static_cast<std::uint16_t>(pair);
    }
    for (const Pair& p : kPairs) {
      t->entries[TraditionalIndex(p.lead, p.trail)] = TraditionalIndex(p.to_lead, p.to_trail);
    }
    return t;
  }();
  return table->entries;
}

const std::uint16_t* detail::TraditionalPairTable() { return TraditionalTable().data(); }

Text ToTraditional(TextView t) {
  using namespace detail;
  const unsigned char* s = Bytes(t);
  const std::size_t n = t.size();
  const std::uint16_t* pairs = TraditionalPairTable();
  Text r = UninitializedText(n);
  unsigned char* out = Bytes(r);
  // 0x80, 0xFF and trails outside the code page's range map to themselves in the table.
  MapPairsFrom(s, n, ActiveKernel().map_pairs(s, n, out, pairs).i, out, pairs);
  return r;
}

}  // namespace quillora
