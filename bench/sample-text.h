// Sample texts for the benchmarks: pieces drawn at random with weights, always the same draw.
#pragma once

#include <cstddef>
#include <iterator>
#include <random>
#include <string>

namespace quillora::bench {

// Chinese UTF-8 as people write it: ideographs, full-width and CJK punctuation, quotation marks,
// a little ASCII, a line break every 40 characters or so.
const char* const kChinese[] = {"中", "文", "国", "后", "里", "的", "是", "在", "说",
                                "这", "面", "好", "，", "。", "“",  "”",  "我", "人",
                                "有", "了", "、", "：", "ab", "12", " ",  "\n"};
const double kChineseWeights[] = {9, 9, 6, 4, 4, 9, 8, 8, 5, 6, 3, 4, 5,
                                  4, 2, 2, 6, 6, 6, 6, 2, 1, 1, 1, 1, 0.6};

template <std::size_t N>
std::string Sample(std::size_t bytes, const char* const (&pieces)[N], const double (&weights)[N]) {
  std::mt19937 rng(1);
  std::discrete_distribution<std::size_t> pick(std::begin(weights), std::end(weights));
  std::string t;
  t.reserve(bytes + 32);
  while (t.size() < bytes) t += pieces[pick(rng)];
  return t;  // whole characters, a few bytes past the size asked
}

}  // namespace quillora::bench
