// The phrase conversion's walk: each step of a standard converts its input by longest match as
// far as the input decides it, and hands its output, with the ends of its segments, to the next.
//
// A step's match at a place depends on the text up to the segment's end or up to its longest
// key, whichever comes first. So a step stops where neither is in sight and keeps the rest for
// more input: the pieces a stream is fed in give the same result as the whole text, and what a
// step holds back is less than its longest key. No key holds a line end, so a piece that ends
// one is converted to its end.
#include <algorithm>
#include <cstring>
#include <map>

#include "phrase_tables.h"
#include "quillora/convert.h"

namespace quillora {

namespace {

using detail::utf8::LengthOf;
using convert::Trie;

// Where the input of a piece of a step's output came from, kept only when guesses or sources are
// asked for.
struct Piece {
  std::size_t at = 0;          // where the piece starts in its text
  std::uint64_t source_begin = 0, source_end = 0;  // its bytes in the input of the first step
  std::uint64_t line = 1, column = 1;              // of source_begin
  std::int64_t guess = -1;     // the guess it carries, or -1
  std::string source;          // the source's bytes
};

// A step's input: text, the ends of its segments (offsets in the text), and with tracking the
// pieces it is made of.
struct Buffer {
  std::string text;
  std::vector<std::size_t> ends;
  std::vector<Piece> pieces;

  void Drop(std::size_t n) {  // the first n bytes, once converted
    text.erase(0, n);
    std::erase_if(ends, [n](std::size_t e) { return e <= n; });
    for (std::size_t& e : ends) e -= n;
    if (!pieces.empty()) {
      // Keep the piece that holds byte n and those after it.
      auto first = std::upper_bound(pieces.begin(), pieces.end(), n,
                                    [](std::size_t v, const Piece& p) { return v < p.at; });
      if (first != pieces.begin()) --first;
      pieces.erase(pieces.begin(), first);
      for (Piece& p : pieces) p.at = p.at > n ? p.at - n : 0;
    }
  }
};

// What a step writes to: the next step's buffer, or the result.
struct Output {
  std::string* text;
  std::vector<std::size_t>* ends;  // nullptr for the last step
  std::vector<Piece>* pieces;      // nullptr without tracking
};

}  // namespace

struct PhraseStream::State {
  const convert::Standard& standard;
  std::vector<PhraseGuess>* guesses;  // the caller's, or nullptr
  bool track;
  // steps' inputs: [0] the text fed, then one per conversion after the first step
  std::vector<Buffer> inputs;
  std::vector<const Trie*> tries;  // the segmenter (where it works alone) and the conversions
  std::vector<bool> segments;      // whether a step's matches of rank 0 end segments
  std::map<std::int64_t, PhraseGuess> open_guesses;
  std::int64_t next_guess = 0;
  std::uint64_t fed = 0;  // bytes fed before inputs[0]'s first
  std::uint64_t written = 0;  // bytes of result given out before this run's
  std::uint64_t line = 1, column = 1;  // of inputs[0]'s first byte
  std::vector<Piece>* final_pieces = nullptr;  // the last step's pieces, where asked for

  State(const convert::Standard& s, std::vector<PhraseGuess>* g, bool t)
      : standard(s), guesses(g), track(t) {
    if (s.segmenter) {
      tries.push_back(s.segmenter);
      segments.push_back(true);
    }
    for (std::size_t i = 0; i < s.steps.size(); ++i) {
      tries.push_back(s.steps[i]);
      segments.push_back(i == 0 && s.first_step_segments);
    }
    inputs.resize(tries.size());
  }

  void Run(bool final, std::string& out);
  std::size_t Step(std::size_t k, std::string_view in, const Buffer* buffer, bool final,
                   Output to);
  std::size_t FastStep(std::size_t k, std::string_view in, const Buffer* buffer, bool final,
                       Output to) const;
  std::string ConvertByStep(std::size_t k, std::string_view text) const;
};

// Converts `text` alone by step k (a guess's candidates, as the chosen one is).
std::string PhraseStream::State::ConvertByStep(std::size_t k, std::string_view text) const {
  std::string out;
  const Trie& trie = *tries[k];
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const Trie::Match m = trie.Longest(p, end);
    const std::size_t taken = m.bytes ? m.bytes : LengthOf(*p);
    if (m.bytes) {
      out += trie.Value(trie.node(m.node));
    } else {
      out.append(reinterpret_cast<const char*>(p), taken);
    }
    p += taken;
  }
  return out;
}

// Step k over `in` (with the ends and pieces of `buffer`, or none for the text fed): converts
// what it can decide and returns the bytes it took.
std::size_t PhraseStream::State::Step(std::size_t k, std::string_view in, const Buffer* buffer,
                                      bool final, Output to) {
  const Trie& trie = *tries[k];
  const bool segmenter_alone = standard.segmenter && k == 0;
  const bool ends_segments = segments[k];
  const auto* begin = reinterpret_cast<const unsigned char*>(in.data());
  const auto* end = begin + in.size();
  const auto* p = begin;
  const std::size_t longest = trie.max_key_bytes();
  // No key holds a line end: before one, every match is decided.
  const bool line_ended = begin < end && end[-1] == '\n';
  static const std::vector<std::size_t> kNoEnds;
  const std::vector<std::size_t>& ends = buffer ? buffer->ends : kNoEnds;
  std::size_t next_end = 0;  // index in ends of the first end past p
  std::size_t piece = 0;     // index in buffer->pieces of the piece holding p
  std::string& out = *to.text;

  const auto end_segment = [&] {
    if (to.ends && (to.ends->empty() || to.ends->back() != out.size())) {
      to.ends->push_back(out.size());
    }
  };
  const auto pass_ends = [&] {
    while (next_end < ends.size() && begin + ends[next_end] <= p) {
      ++next_end;
      end_segment();
    }
  };

  while (p < end) {
    pass_ends();
    const bool bounded = next_end < ends.size();
    const unsigned char* limit = bounded ? begin + ends[next_end] : end;
    if (!final && !bounded && !line_ended && static_cast<std::size_t>(end - p) < longest) break;
    const Trie::Match m = trie.Longest(p, limit);
    const std::size_t taken = m.bytes ? m.bytes : LengthOf(*p);
    const std::size_t out_at = out.size();
    const Trie::Node* node = m.bytes ? &trie.node(m.node) : nullptr;
    const bool segment = node && ends_segments && node->rank == 0;
    if (segment) end_segment();
    if (node && !segmenter_alone) {
      out += trie.Value(*node);
    } else {
      out.append(reinterpret_cast<const char*>(p), taken);
    }

    if (to.pieces) {
      Piece made;
      made.at = out_at;
      const std::size_t from = static_cast<std::size_t>(p - begin);
      if (!buffer) {  // the text fed: its bytes are the source
        made.source_begin = fed + from;
        made.source_end = made.source_begin + taken;
        made.line = line;
        made.column = column;
        made.source.assign(reinterpret_cast<const char*>(p), taken);
        for (std::size_t i = 0; i < taken;) {  // no key holds a line end
          if (p[i] == '\n') {
            ++line;
            column = 1;
          } else {
            ++column;
          }
          i += LengthOf(p[i]);
        }
      } else {
        const std::vector<Piece>& pieces = buffer->pieces;
        while (piece + 1 < pieces.size() && pieces[piece + 1].at <= from) ++piece;
        std::size_t last = piece;
        while (last + 1 < pieces.size() && pieces[last + 1].at < from + taken) ++last;
        made.source_begin = pieces[piece].source_begin;
        made.line = pieces[piece].line;
        made.column = pieces[piece].column;
        for (std::size_t i = piece; i <= last; ++i) {
          if (i == piece || pieces[i].source_begin != pieces[i - 1].source_begin) {
            made.source += pieces[i].source;
          }
          made.source_end = std::max(made.source_end, pieces[i].source_end);
        }
        // A guess lives on where its piece is taken alone and character for character.
        const std::size_t piece_end = last + 1 < pieces.size() ? pieces[last + 1].at : in.size();
        const bool alone = piece == last && pieces[piece].at == from && piece_end == from + taken;
        for (std::size_t i = piece; i <= last; ++i) {
          const std::int64_t g = pieces[i].guess;
          if (g < 0) continue;
          if (alone && (!node || node->key_chars == 1)) {
            made.guess = g;
            PhraseGuess& guess = open_guesses[g];
            for (std::string& c : guess.candidates) c = ConvertByStep(k, c);
          } else {
            open_guesses.erase(g);  // a phrase decided
          }
        }
      }
      if (node && node->key_chars == 1 && !segmenter_alone) {
        const std::string_view values = trie.Values(*node);
        if (values.size() > node->value_length) {  // several candidates: a guess
          PhraseGuess* guess;
          if (made.guess >= 0) {
            guess = &open_guesses[made.guess];
          } else {
            made.guess = next_guess++;
            guess = &open_guesses[made.guess];
            guess->offset = made.source_begin;
            guess->line = made.line;
            guess->column = made.column;
            guess->source = made.source;
          }
          std::vector<std::string> candidates;
          std::size_t at = 0;
          while (at <= values.size()) {
            const std::size_t space = std::min(values.find(' ', at), values.size());
            candidates.emplace_back(values.substr(at, space - at));
            at = space + 1;
          }
          for (std::string& c : candidates) {
            if (std::find(guess->candidates.begin(), guess->candidates.end(), c) ==
                guess->candidates.end()) {
              guess->candidates.push_back(std::move(c));
            }
          }
        }
      }
      to.pieces->push_back(made);
    }
    if (segment) end_segment();
    p += taken;
  }
  pass_ends();
  return static_cast<std::size_t>(p - begin);
}

// Step without tracking, writing straight into the output's bytes: where most time goes.
std::size_t PhraseStream::State::FastStep(std::size_t k, std::string_view in, const Buffer* buffer,
                                          bool final, Output to) const {
  const Trie& trie = *tries[k];
  const bool segmenter_alone = standard.segmenter && k == 0;
  const bool ends_segments = segments[k];
  const auto* begin = reinterpret_cast<const unsigned char*>(in.data());
  const auto* end = begin + in.size();
  const auto* p = begin;
  const std::size_t longest = trie.max_key_bytes();
  const bool line_ended = begin < end && end[-1] == '\n';  // as in Step
  const std::size_t* ends = buffer ? buffer->ends.data() : nullptr;
  const std::size_t ends_count = buffer ? buffer->ends.size() : 0;
  std::size_t next_end = 0;
  std::string& out = *to.text;
  // Room for the largest piece of output one match makes, and for copying in blocks of 16.
  const std::size_t room = longest + trie.max_value_bytes() + Trie::kValuePadding;
  std::size_t w = out.size();
  out.resize(w + in.size() + in.size() / 4 + room);
  char* o = out.data();

  const auto end_segment = [&] {
    if (to.ends && (to.ends->empty() || to.ends->back() != w)) to.ends->push_back(w);
  };
  while (p < end) {
    while (next_end < ends_count && begin + ends[next_end] <= p) {
      ++next_end;
      end_segment();
    }
    const bool bounded = next_end < ends_count;
    const unsigned char* limit = bounded ? begin + ends[next_end] : end;
    if (!final && !bounded && !line_ended && static_cast<std::size_t>(end - p) < longest) break;
    if (out.size() - w < room) {
      out.resize(out.size() * 2);
      o = out.data();
    }
    const Trie::Match m = trie.Longest(p, limit);
    if (m.bytes == 0) {
      const unsigned n = LengthOf(*p);
      std::memcpy(o + w, p, end - p >= 4 ? 4 : n);
      w += n;
      p += n;
      continue;
    }
    const Trie::Node& node = trie.node(m.node);
    const bool segment = ends_segments && node.rank == 0;
    if (segment) end_segment();
    if (segmenter_alone) {
      std::memcpy(o + w, p, m.bytes);
      w += m.bytes;
    } else if (node.value_length <= Trie::kValuePadding) {
      std::memcpy(o + w, trie.ValueBytes(node), Trie::kValuePadding);
      w += node.value_length;
    } else {
      std::memcpy(o + w, trie.ValueBytes(node), node.value_length);
      w += node.value_length;
    }
    if (segment) end_segment();
    p += m.bytes;
  }
  while (next_end < ends_count && begin + ends[next_end] <= p) {
    ++next_end;
    end_segment();
  }
  out.resize(w);
  return static_cast<std::size_t>(p - begin);
}

void PhraseStream::State::Run(bool final, std::string& out) {
  const std::size_t out_start = out.size();
  for (std::size_t k = 0; k < tries.size(); ++k) {
    Buffer& in = inputs[k];
    const bool last = k + 1 == tries.size();
    Buffer* next = last ? nullptr : &inputs[k + 1];
    std::vector<Piece> last_pieces;
    const Output to{last ? &out : &next->text, last ? nullptr : &next->ends,
                    track ? (last ? &last_pieces : &next->pieces) : nullptr};
    const Buffer* with = k == 0 ? nullptr : &in;
    const std::size_t taken =
        track ? Step(k, in.text, with, final, to) : FastStep(k, in.text, with, final, to);
    if (k == 0) fed += taken;
    in.Drop(taken);
    if (!last || !track) continue;
    for (std::size_t i = 0; i < last_pieces.size(); ++i) {
      const Piece& piece = last_pieces[i];
      const auto open = open_guesses.find(piece.guess);
      if (open == open_guesses.end()) continue;
      const std::size_t end = i + 1 < last_pieces.size() ? last_pieces[i + 1].at : out.size();
      open->second.chosen = out.substr(piece.at, end - piece.at);
      open->second.result_offset = written + (piece.at - out_start);
      if (guesses) guesses->push_back(std::move(open->second));
      open_guesses.erase(open);
    }
    if (final_pieces) {
      final_pieces->insert(final_pieces->end(), std::make_move_iterator(last_pieces.begin()),
                           std::make_move_iterator(last_pieces.end()));
    }
  }
  written += out.size() - out_start;
}

PhraseStream::PhraseStream(const PhraseStandard& standard, std::vector<PhraseGuess>* guesses)
    : state_(std::make_unique<State>(standard, guesses, guesses != nullptr)) {}
PhraseStream::~PhraseStream() = default;

void PhraseStream::Feed(std::string_view utf8, std::string& out) {
  state_->inputs[0].text.append(utf8);
  state_->Run(false, out);
}

void PhraseStream::Finish(std::string& out) { state_->Run(true, out); }

std::string ConvertPhrases(const PhraseStandard& standard, std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 8);
  PhraseStream stream(standard);
  stream.Feed(utf8, out);
  stream.Finish(out);
  return out;
}

std::vector<PhraseGuess> PhraseGuesses(const PhraseStandard& standard, std::string_view utf8) {
  std::vector<PhraseGuess> guesses;
  std::string out;
  PhraseStream stream(standard, &guesses);
  stream.Feed(utf8, out);
  stream.Finish(out);
  return guesses;
}

}  // namespace quillora

namespace quillora {

std::string ConvertPhrasesWhere(const PhraseStandard& standard, std::string_view utf8,
                                bool (*keep)(char32_t code_point)) {
  std::string converted;
  std::vector<Piece> pieces;
  PhraseStream stream(standard);
  stream.state_->track = true;
  stream.state_->final_pieces = &pieces;
  stream.Feed(utf8, converted);
  stream.Finish(converted);

  // Pieces whose sources overlap (a later step matched across an earlier one's result) stand
  // or fall together.
  std::string out;
  out.reserve(converted.size());
  for (std::size_t i = 0; i < pieces.size();) {
    std::size_t j = i + 1;
    std::uint64_t source_end = pieces[i].source_end;
    while (j < pieces.size() && pieces[j].source_begin < source_end) {
      source_end = std::max(source_end, pieces[j].source_end);
      ++j;
    }
    const std::size_t at = pieces[i].at;
    const std::size_t end = j < pieces.size() ? pieces[j].at : converted.size();
    const std::string_view result(converted.data() + at, end - at);
    const std::string_view source =
        utf8.substr(pieces[i].source_begin, source_end - pieces[i].source_begin);
    const std::u32string result_chars = detail::utf8::CodePoints(result);
    if (std::all_of(result_chars.begin(), result_chars.end(), keep)) {
      out += result;
    } else if (const std::u32string source_chars = detail::utf8::CodePoints(source);
               source_chars.size() == result_chars.size()) {
      // Character for character: each one that has no form keeps its source.
      std::size_t r = 0, s = 0;
      for (std::size_t c = 0; c < result_chars.size(); ++c) {
        const unsigned rn = LengthOf(static_cast<unsigned char>(result[r]));
        const unsigned sn = LengthOf(static_cast<unsigned char>(source[s]));
        out += keep(result_chars[c]) ? result.substr(r, rn) : source.substr(s, sn);
        r += rn;
        s += sn;
      }
    } else {
      out += source;
    }
    i = j;
  }
  return out;
}

}  // namespace quillora
