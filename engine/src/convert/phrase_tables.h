// The tables behind the phrase conversion: a trie of code points per group of dictionaries, and
// each standard's steps over them. Private to engine/src/convert.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quillora/convert.h"
#include "text/utf8_codec.h"

namespace quillora::convert {

// One dictionary entry as the data file holds it: the key, and its values separated by spaces.
struct Entry {
  std::string_view key, values;
};

// The keys of a group of dictionaries, merged into one trie over code points. Each node that ends
// a key knows the first dictionary of the group holding that key (its rank) and that dictionary's
// values, so that one walk finds the group's match: the lowest rank seen, its longest key.
//
// The walk touches little memory: a node's first character comes from a table by code point, a
// node's rank and whether it has children from a byte per node, and a child from one hash table
// whose every slot is one word (parent, code point and child packed). The rest of a node is read
// once, for the match found.
class Trie {
 public:
  static constexpr std::uint8_t kNoRank = 0x7F;
  struct Node {
    std::uint32_t values_at = 0;      // in values_: the values, separated by spaces
    std::uint16_t value_length = 0;   // the first value's bytes
    std::uint16_t values_length = 0;  // all the values' bytes
    std::uint8_t rank = kNoRank;      // kNoRank: no key ends here
    std::uint16_t key_chars = 0;      // code points of the key that ends here
  };
  struct Match {
    std::uint32_t bytes = 0;  // 0: no key at this place
    std::uint32_t node = 0;
  };

  // dicts[r]: the entries of the group's dictionary of rank r.
  explicit Trie(const std::vector<std::vector<Entry>>& dicts);

  // The group's match at p, within [p, end) (p < end).
  Match Longest(const unsigned char* p, const unsigned char* end) const {
    detail::utf8::Char c = detail::utf8::DecodeValid(p);
    std::uint32_t node;
    unsigned flags;
    if (c.code_point < kDirect) {
      const std::uint32_t first = first_[c.code_point];
      node = first & kFirstNode;
      flags = first >> kFirstFlagsShift;
    } else {
      node = Child(0, c.code_point);
      flags = flags_[node];
    }
    Match best;
    unsigned best_rank = kNoRank;
    std::uint32_t length = c.length;
    while (node != 0) {
      const unsigned rank = flags & kNoRank;
      if (rank <= best_rank && rank != kNoRank) {
        best_rank = rank;
        best = {length, node};
      }
      if (!(flags & kHasChildren) || p + length >= end) break;
      c = detail::utf8::DecodeValid(p + length);
      const std::uint64_t key = EdgeKey(node, c.code_point);
      if (!MayHaveEdge(key)) break;
      node = Child(key);
      flags = flags_[node];
      length += c.length;
    }
    return best;
  }

  const Node& node(std::uint32_t i) const { return nodes_[i]; }
  // The first value's bytes, followed by at least kValuePadding readable bytes.
  const char* ValueBytes(const Node& n) const { return values_.data() + n.values_at; }
  static constexpr std::size_t kValuePadding = 16;
  std::string_view Value(const Node& n) const { return {values_.data() + n.values_at, n.value_length}; }
  std::string_view Values(const Node& n) const {
    return {values_.data() + n.values_at, n.values_length};
  }
  // Bytes of the longest key: beyond them nothing can change a match.
  std::size_t max_key_bytes() const { return max_key_bytes_; }
  // Bytes of the longest value.
  std::size_t max_value_bytes() const { return max_value_bytes_; }
  // Whether some key of a dictionary of rank at least `rank` has more than one character.
  bool LongKeysFrom(std::uint8_t rank) const;

 private:
  static constexpr char32_t kDirect = 0x10000;
  static constexpr unsigned kHasChildren = 0x80;
  static constexpr unsigned kNodeBits = 22;  // a slot: parent (22 bits), code point (21), child
  static constexpr std::uint64_t kNodeMask = (std::uint64_t{1} << kNodeBits) - 1;
  // first_ holds a node and, above it, the node's flags: one load for most characters.
  static constexpr unsigned kFirstFlagsShift = 24;
  static constexpr std::uint32_t kFirstNode = (1u << kFirstFlagsShift) - 1;

  static std::uint64_t EdgeKey(std::uint32_t parent, char32_t c) {
    return (std::uint64_t{parent} << 21 | c) << kNodeBits;
  }
  // A bit per edge, by another hash: most characters after a node are no child of it, and the
  // filter, small enough for the cache, says so without a look into the table.
  bool MayHaveEdge(std::uint64_t key) const {
    const std::uint64_t bit = (key * 0xD6E8FEB86659FD93ull) >> filter_shift_;
    return filter_[bit >> 6] >> (bit & 63) & 1;
  }
  std::uint32_t Child(std::uint32_t parent, char32_t c) const { return Child(EdgeKey(parent, c)); }
  std::uint32_t Child(std::uint64_t key) const {
    for (std::size_t i = Slot(key);; i = (i + 1) & mask_) {
      const std::uint64_t slot = edges_[i];
      if ((slot & ~kNodeMask) == key) return static_cast<std::uint32_t>(slot & kNodeMask);
      if (slot == 0) return 0;
    }
  }
  std::size_t Slot(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  std::uint32_t Insert(std::uint32_t parent, char32_t c);

  std::vector<std::uint32_t> first_;   // by code point below kDirect: flags << 24 | node, or 0
  std::vector<std::uint64_t> edges_;   // open addressing; 0 is a free slot
  std::vector<std::uint64_t> filter_;  // bits, by MayHaveEdge's hash
  unsigned filter_shift_ = 64;
  std::size_t mask_ = 0;
  unsigned shift_ = 64;
  std::vector<std::uint8_t> flags_;    // by node: rank | kHasChildren
  std::vector<Node> nodes_;            // nodes_[0] stands for none
  std::string values_;
  std::size_t max_key_bytes_ = 0, max_value_bytes_ = 0;
  std::vector<std::uint16_t> longest_key_by_rank_;
};

// A standard: the dictionary that segments the text, then the chain of conversions.
struct Standard {
  const Trie* segmenter = nullptr;  // nullptr where the first conversion segments alike
  std::vector<const Trie*> steps;   // the conversions, in order
  // Whether the first step's matches of rank 0 end segments (it then does the segmenter's work).
  bool first_step_segments = false;
};

}  // namespace quillora::convert

// A standard is its steps; the class is opaque outside the engine.
class quillora::PhraseStandard : public quillora::convert::Standard {};
