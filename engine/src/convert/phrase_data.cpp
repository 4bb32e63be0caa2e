// The phrase dictionaries' data file, and the tables built from it at a standard's first use.
#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <bit>
#include <stdexcept>

#include "phrase_tables.h"
#include "quillora/convert.h"

namespace quillora {

namespace convert {

// The first line of the data file, naming its format.
constexpr std::string_view kFormat = "quillora-opencc 1";

using detail::utf8::CodePoints;

// Builds the merged trie in one pass over the dictionaries in rank order. first_ starts all zero
// and nodes_ holds only node 0, which stands for no node, so every real node index is nonzero.
Trie::Trie(const std::vector<std::vector<Entry>>& dicts) : first_(kDirect, 0), nodes_(1) {
  // Room for every character of every key at a load of at most a half.
  std::size_t chars = 0;
  for (const auto& d : dicts) {
    for (const Entry& e : d) chars += CodePoints(e.key).size();
  }
  // Slots double from 1024 until they reach twice the key characters: 700 characters need 1400, so
  // 2048 slots. shift_ then becomes 64 - 11 = 53, so Slot keeps the top 11 bits of a product, an
  // index below 2048.
  std::size_t slots = 1024;
  while (slots < 2 * chars) slots *= 2;
  edges_.assign(slots, 0);
  mask_ = slots - 1;
  shift_ = 64 - static_cast<unsigned>(std::countr_zero(slots));
  longest_key_by_rank_.assign(dicts.size(), 0);
  // Ranks are stored in a byte and must stay below kNoRank (0x7F), so a group may hold at most 126
  // dictionaries.
  if (dicts.size() >= kNoRank) throw std::length_error("too many dictionaries in a group");

  for (std::size_t rank = 0; rank < dicts.size(); ++rank) {
    for (const Entry& e : dicts[rank]) {
      const std::u32string key = CodePoints(e.key);
      std::uint32_t node = 0;
      // Keys sharing a prefix share its nodes; Insert returns the existing node where the edge is
      // already there.
      for (char32_t c : key) node = Insert(node, c);
      Node& n = nodes_[node];
      // The lowest rank keeps a key; a repeated key within one dictionary also keeps its first
      // entry.
      if (n.rank != kNoRank) continue;  // a dictionary before this one holds the key
      // values_at must fit 32 bits and values_length 16 bits.
      if (values_.size() > UINT32_MAX - e.values.size() || e.values.size() > UINT16_MAX) {
        throw std::length_error("phrase dictionaries too large");
      }
      n.rank = static_cast<std::uint8_t>(rank);
      n.values_at = static_cast<std::uint32_t>(values_.size());
      n.values_length = static_cast<std::uint16_t>(e.values.size());
      // With no space, find gives npos and the whole string is the first value; for "ab cd" the
      // first value is 2 bytes.
      n.value_length = static_cast<std::uint16_t>(e.values.substr(0, e.values.find(' ')).size());
      n.key_chars = static_cast<std::uint16_t>(key.size());
      values_ += e.values;
      max_key_bytes_ = std::max(max_key_bytes_, e.key.size());
      max_value_bytes_ = std::max<std::size_t>(max_value_bytes_, n.value_length);
      longest_key_by_rank_[rank] =
          std::max<std::uint16_t>(longest_key_by_rank_[rank], n.key_chars);
    }
  }
  // Lets a reader copy kValuePadding bytes from any value's start without running past values_.
  values_.append(kValuePadding, '\0');
  // The edge filter: about 24 bits an edge, a false "maybe" for one look in 25.
  std::size_t bits = 4096;
  while (bits < 24 * nodes_.size()) bits *= 2;
  // Bits double from 4096 until they reach 24 per node: 300 nodes need 7200, so 8192 bits in 128
  // words, and filter_shift_ is 51.
  filter_.assign(bits / 64, 0);
  filter_shift_ = 64 - static_cast<unsigned>(std::countr_zero(bits));
  for (const std::uint64_t slot : edges_) {
    if (slot == 0) continue;
    // Only the parent and code point part of the slot is hashed, the same key MayHaveEdge is later
    // asked about.
    const std::uint64_t bit = ((slot & ~kNodeMask) * 0xD6E8FEB86659FD93ull) >> filter_shift_;
    filter_[bit >> 6] |= std::uint64_t{1} << (bit & 63);
  }
  // Trims the overgrowth Insert left. Nodes ending no key get kNoRank in their low bits;
  // kHasChildren was set by Insert.
  flags_.resize(nodes_.size());
  for (std::size_t i = 0; i < nodes_.size(); ++i) flags_[i] |= nodes_[i].rank;
  for (std::uint32_t& first : first_) {
    // Must follow the flags being final. Node indexes stay below 22 bits, so they never reach the
    // flags at bit 24.
    if (first != 0) first |= std::uint32_t{flags_[first]} << kFirstFlagsShift;
  }
}

// Root characters below kDirect go through the first_ table. Every other edge goes into the hash
// table, with node 0 as the parent for a root character.
std::uint32_t Trie::Insert(std::uint32_t parent, char32_t c) {
  if (parent == 0 && c < kDirect) {
    if (first_[c] == 0) {
      first_[c] = static_cast<std::uint32_t>(nodes_.size());
      nodes_.emplace_back();
    }
    return first_[c];
  }
  // Children, and first characters beyond the direct table (as children of node 0).
  if (parent != 0) {
    // Grows 1024 entries ahead so the resize is rare; the constructor later sets flags_ to the
    // exact node count.
    if (flags_.size() <= parent) flags_.resize(nodes_.size() + 1024);
    flags_[parent] |= kHasChildren;
  }
  const std::uint64_t key = EdgeKey(parent, c);
  std::size_t i = Slot(key);
  while (edges_[i] != 0 && (edges_[i] & ~kNodeMask) != key) i = (i + 1) & mask_;
  if (edges_[i] == 0) {
    // A child index must fit in kNodeMask's 22 bits.
    if (nodes_.size() > kNodeMask) throw std::length_error("phrase dictionaries too large");
    edges_[i] = key | nodes_.size();
    nodes_.emplace_back();
  }
  return static_cast<std::uint32_t>(edges_[i] & kNodeMask);
}

bool Trie::LongKeysFrom(std::uint8_t rank) const {
  // Ranks below `rank` are not looked at.
  for (std::size_t r = rank; r < longest_key_by_rank_.size(); ++r) {
    if (longest_key_by_rank_[r] > 1) return true;
  }
  return false;
}

}  // namespace convert

namespace {

// Names() returns this fixed list, whatever configs the data file holds.
constexpr std::array<std::string_view, 14> kNames = {
    "s2t", "t2s", "s2tw", "tw2s", "s2twp", "tw2sp", "s2hk",
    "hk2s", "t2tw", "tw2t", "t2hk", "hk2t", "t2jp", "jp2t"};

// Splits at `sep`, dropping nothing.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  // "a,,b" yields three parts with an empty middle one, and an empty s yields one empty part.
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t next = s.find(sep, at);
    parts.push_back(s.substr(at, next - at));
    if (next == std::string_view::npos) return parts;
    at = next + 1;
  }
}

// Only spaces are trimmed, not tabs.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

struct PhraseData::State {
  // Owns the file's bytes; every Entry is a view into it, so it must outlive the entries and never
  // be reassigned.
  std::string text;
  std::string source;
  struct Config {
    std::string segmenter;
    std::vector<std::vector<std::string>> steps;
  };
  std::map<std::string, Config, std::less<>> configs;
  std::map<std::string, std::vector<convert::Entry>, std::less<>> dicts;

  // configs and dicts are only read after Parse, so Find reads them without the lock.
  std::mutex mutex;  // guards what follows
  // Keyed by each name followed by a comma, e.g. "a,b," for the group {a, b}.
  std::map<std::string, std::unique_ptr<convert::Trie>> tries;  // by the group's names
  std::map<std::string, std::unique_ptr<PhraseStandard>, std::less<>> standards;

  const convert::Trie* TrieOf(const std::vector<std::string>& group);
};

}  // namespace quillora

namespace quillora {

// Called with the mutex held. Parse has checked that every name reaching here is a dictionary. The
// same group reuses one trie across standards.
const convert::Trie* PhraseData::State::TrieOf(const std::vector<std::string>& group) {
  std::string name;
  std::vector<std::vector<convert::Entry>> entries;
  for (const std::string& d : group) {
    name += d + ",";
    entries.push_back(dicts.find(d)->second);
  }
  auto& trie = tries[name];
  if (!trie) trie = std::make_unique<convert::Trie>(entries);
  return trie.get();
}

PhraseData::PhraseData() : state_(std::make_unique<State>()) {}
PhraseData::~PhraseData() = default;

std::span<const std::string_view> PhraseData::Names() { return kNames; }

std::unique_ptr<PhraseData> PhraseData::Parse(std::string text, std::string& error) {
  std::unique_ptr<PhraseData> data(new PhraseData());
  State& s = *data->state_;
  s.text = std::move(text);
  std::string_view rest = s.text;
  std::size_t line_number = 0;
  // Yields each line without its '\n'; a trailing '\n' yields no extra empty line. line_number
  // counts the lines read, so errors name the last one.
  const auto next_line = [&]() -> std::optional<std::string_view> {
    if (rest.empty()) return std::nullopt;
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    ++line_number;
    return line;
  };
  const auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(line_number) + " of the phrase data: " + why;
    return nullptr;
  };
  // The first line must match exactly, so a trailing '\r' fails.
  if (next_line() != convert::kFormat) return fail("not quillora-opencc data");
  while (auto line = next_line()) {
    if (line->empty()) continue;
    const std::size_t space = line->find(' ');
    const std::string_view word = line->substr(0, space);
    const std::string_view args = space == std::string_view::npos ? "" : line->substr(space + 1);
    if (word == "data") {
      s.source = args;
    } else if (word == "config") {
      // "config x seg > a,b > c" gives the name x, the segmenter seg and the steps {a, b} then
      // {c}. A repeated config name keeps its first definition.
      const std::vector<std::string_view> parts = Split(args, '>');
      const std::string_view head = Trim(parts[0]);
      const std::size_t name_end = head.find(' ');
      if (parts.size() < 2 || name_end == std::string_view::npos) return fail("a bad config");
      State::Config c;
      c.segmenter = Trim(head.substr(name_end + 1));
      for (std::size_t i = 1; i < parts.size(); ++i) {
        c.steps.emplace_back();
        for (std::string_view d : Split(Trim(parts[i]), ',')) c.steps.back().emplace_back(d);
      }
      s.configs.emplace(std::string(head.substr(0, name_end)), std::move(c));
    } else if (word == "dict") {
      const std::size_t sp = args.find(' ');
      const std::string name(args.substr(0, sp));
      std::size_t count = 0;
      for (char c : args.substr(sp == std::string_view::npos ? args.size() : sp + 1)) {
        // Checking before each digit bounds the count near 10^9. An empty count gives zero
        // entries.
        if (c < '0' || c > '9' || count > 100000000) return fail("a bad entry count");
        count = count * 10 + static_cast<std::size_t>(c - '0');
      }
      // A repeated dict name appends to the entries already read under that name.
      std::vector<convert::Entry>& entries = s.dicts[name];
      entries.reserve(count);
      for (std::size_t i = 0; i < count; ++i) {
        const auto entry = next_line();
        const std::size_t tab = entry ? entry->find('\t') : std::string_view::npos;
        // An entry needs a nonempty key, a tab and nonempty values, and its key may hold no '\r'
        // or '\0'. Running out of lines fails here too.
        if (tab == 0 || tab == std::string_view::npos || tab + 1 == entry->size() ||
            entry->substr(0, tab).find_first_of(std::string_view("\n\r\0", 3)) !=
                std::string_view::npos) {
          return fail("a bad entry of " + name);
        }
        entries.push_back(convert::Entry{entry->substr(0, tab), entry->substr(tab + 1)});
      }
    } else {
      return fail("unknown line");
    }
  }
  // Checked only after every line is read, so a config may come before the dictionaries it names.
  for (const auto& [name, config] : s.configs) {
    for (const auto& step : config.steps) {
      for (const std::string& d : step) {
        if (!s.dicts.contains(d)) return fail("config " + name + " names no dictionary " + d);
      }
    }
    if (!s.dicts.contains(config.segmenter)) return fail("config " + name + ": no segmenter");
  }
  return data;
}

const PhraseStandard* PhraseData::Find(std::string_view name) const {
  // "s2t.json" is looked up as "s2t".
  if (name.ends_with(".json")) name.remove_suffix(5);
  State& s = *state_;
  const auto config = s.configs.find(name);
  if (config == s.configs.end()) return nullptr;
  std::lock_guard lock(s.mutex);
  // Built once per name under the lock; the pointer returned lives as long as this PhraseData.
  auto& standard = s.standards[std::string(name)];
  if (standard) return standard.get();
  auto built = std::make_unique<PhraseStandard>();
  const State::Config& c = config->second;
  for (const auto& step : c.steps) built->steps.push_back(s.TrieOf(step));
  // The first step segments as the segmenter would where its first dictionary is the
  // segmenter's and no later one of its group has a key long enough to reach past a segment.
  const convert::Trie* first = built->steps.front();
  // Each step holds at least one name, since Split never yields none. With the segmenter first and
  // only one-character keys after it, rank-0 matches already cut the segments, so no separate
  // segmenter pass is needed.
  if (c.steps.front().front() == c.segmenter && !first->LongKeysFrom(1)) {
    built->first_step_segments = true;
  } else {
    built->segmenter = s.TrieOf({c.segmenter});
  }
  standard = std::move(built);
  return standard.get();
}

// The arguments of the last "data" line, or empty if there was none.
std::string_view PhraseData::Source() const { return state_->source; }

}  // namespace quillora
