// Throughput of the engine's byte-level text walks, in bytes of input per second, beside memcpy of
// the same number of bytes in the same run: the UTF-8 check, UTF-8 into cells and back, UTF-8 to
// and from code page 936, the grapheme cluster walk and the phrase conversion. To see a table:
//   build/release/bench/text-bench --benchmark_format=json --benchmark_out=t.json
//   python3 bench/table.py t.json
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "quillora/convert.h"
#include "quillora/cp936.h"
#include "quillora/grapheme.h"
#include "quillora/utf8.h"
#include "sample-text.h"

namespace {

using namespace quillora;

// Chinese UTF-8 as people write it (sample-text.h), and the same with one character in ten
// outside GBK (emoji, a rare ideograph).
const char* const kForeign[] = {"中", "文", "说", "这", "，", "。", "😀", "𠮷", "👍🏽", "\n"};
const double kForeignWeights[] = {20, 20, 15, 15, 8, 8, 4, 4, 2, 1.5};

using bench::kChinese;
using bench::kChineseWeights;
using bench::Sample;

template <class Run>
void Register(const std::string& name, std::size_t bytes, std::string input, Run run) {
  benchmark::RegisterBenchmark(
      (name + "/" + std::to_string(bytes)).c_str(),
      [input = std::move(input), run](benchmark::State& state) {
        for (auto _ : state) benchmark::DoNotOptimize(run(input));
        state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
      });
}

void RegisterAll() {
  constexpr std::size_t kSize = 16 << 20;
  benchmark::RegisterBenchmark(
      ("memcpy/" + std::to_string(kSize)).c_str(), [](benchmark::State& state) {
        const std::string src(kSize, 'x');
        std::string dst(kSize, '\0');
        for (auto _ : state) {
          std::memcpy(dst.data(), src.data(), kSize);
          benchmark::DoNotOptimize(dst.data());
          benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kSize));
      });
  const std::string zh = Sample(kSize, kChinese, kChineseWeights);
  const std::string foreign = Sample(kSize, kForeign, kForeignWeights);
  const std::string gbk = Utf8ToCp936(zh).text;

  Register("FindInvalidUtf8[zh]", kSize, zh,
           [](const std::string& t) { return FindInvalidUtf8(t); });
  for (const auto& [kind, text] : {std::pair{"zh", zh}, std::pair{"foreign", foreign}}) {
    Register(std::string("Utf8Cells.Encode[") + kind + "]", kSize, text, [](const std::string& t) {
      Utf8Cells cells;
      Text codes;
      cells.Encode(t, Utf8Cells::Mode::kText, codes);
      return codes.size();
    });
    Register(std::string("Utf8Cells.RoundTrip[") + kind + "]", kSize, text,
             [](const std::string& t) {
               Utf8Cells cells;
               Text codes;
               cells.Encode(t, Utf8Cells::Mode::kText, codes);
               return cells.Decode(codes, "\n")->size();
             });
    Register(std::string("GraphemeLength[") + kind + "]", kSize, text, [](const std::string& t) {
      std::size_t clusters = 0;
      for (std::size_t at = 0; at < t.size(); at += GraphemeLength(t, at)) ++clusters;
      return clusters;
    });
  }
  Register("Utf8ToCp936[zh]", kSize, zh,
           [](const std::string& t) { return Utf8ToCp936(t, true).text.size(); });
  Register("Cp936ToUtf8[zh]", gbk.size(), gbk,
           [](const std::string& t) { return Cp936ToUtf8(t, "\n").utf8.size(); });
  if (const PhraseData* data = PhraseData::BuiltIn()) {
    const PhraseStandard* s2t = data->Find("s2t");
    Register("ConvertPhrases[s2t,zh]", kSize, zh,
             [s2t](const std::string& t) { return ConvertPhrases(*s2t, t).size(); });
    // Slower by far (it keeps the source of every character CP936 cannot hold): a slice.
    const std::string slice = Utf8ToCp936(zh.substr(0, 1 << 20)).text;
    Register("ConvertPhrasesCp936[s2t,zh]", slice.size(), slice,
             [s2t](const std::string& t) { return ConvertPhrasesCp936(*s2t, t).size(); });
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
