// Throughput of the grapheme cluster walk, in bytes of UTF-8 input per second, beside memcpy of
// the same number of bytes in the same run. To see it as a table:
//   build/release/bench/grapheme-bench --benchmark_format=json --benchmark_out=g.json
//   python3 bench/table.py g.json
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "quillora/grapheme.h"
#include "sample-text.h"

namespace {

using namespace quillora;

// Text that keeps the rules busy: emoji with modifiers and joiners, flags, combining marks,
// Hangul, among Chinese.
const char* const kMixed[] = {"中",           "文",      "👍🏽", "👨\u200D👩\u200D👧",
                              "🇨🇳",           "❤\uFE0F", "e\u0301",  "각",
                              "\u1100\u1161", "a",       "。",       "\r\n"};
// Weights pair with kMixed by position and the distribution normalises them: they sum to 26.5, so
// "\r\n" at 0.5 is drawn about 1.9% of the time.
const double kMixedWeights[] = {6, 6, 2, 1, 1, 1, 2, 1, 1, 3, 2, 0.5};

using bench::kChinese;
using bench::kChineseWeights;
using bench::Sample;

// Samples are built on first use per (kind, size) and kept; any kind other than "zh" gets the
// mixed pieces. The returned reference stays valid because std::map does not move its nodes on
// insert.
const std::string& SampleOf(const std::string& kind, std::size_t bytes) {
  static std::map<std::pair<std::string, std::size_t>, std::string> samples;
  auto it = samples.find({kind, bytes});
  if (it == samples.end()) {
    it =
        samples
            .emplace(std::pair{kind, bytes}, kind == "zh" ? Sample(bytes, kChinese, kChineseWeights)
                                                          : Sample(bytes, kMixed, kMixedWeights))
            .first;
  }
  return it->second;
}

constexpr std::int64_t kKiB = 1024, kMiB = 1024 * kKiB;
const std::int64_t kSizes[] = {64 * kKiB, 1 * kMiB, 16 * kMiB};

void RegisterAll() {
  for (const std::int64_t size : kSizes) {
    const std::string suffix = std::string("/").append(std::to_string(size));
    const auto bytes = static_cast<std::size_t>(size);
    // Both buffers are made before the timed loop, so only the copy is timed. ClobberMemory keeps
    // the compiler from dropping the copy as unused.
    benchmark::RegisterBenchmark(("memcpy" + suffix).c_str(), [bytes](benchmark::State& state) {
      const std::string src(bytes, 'x');
      std::string dst(bytes, '\0');
      for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
      }
      state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    });
    for (const std::string kind : {"zh", "mixed"}) {
      benchmark::RegisterBenchmark(
          ("GraphemeSplitter[" + kind + "]" + suffix).c_str(),
          [kind, bytes](benchmark::State& state) {
            const std::string& text = SampleOf(kind, bytes);
            std::size_t clusters = 0;
            for (auto _ : state) {
              // Reset each pass so the count after the loop is that of one walk over the text.
              clusters = 0;
              // A new splitter each pass, so its construction is timed with the walk.
              GraphemeSplitter splitter(text);
              for (std::string_view cluster; splitter.Next(cluster);) ++clusters;
              benchmark::DoNotOptimize(clusters);
            }
            state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
            // Uses the count from the last pass; for example 1 MiB split into 349,525 clusters
            // gives 3.0.
            state.counters["bytes_per_cluster"] = static_cast<double>(text.size()) / clusters;
          });
      benchmark::RegisterBenchmark(
          ("GraphemeLength[" + kind + "]" + suffix).c_str(),
          [kind, bytes](benchmark::State& state) {
            const std::string& text = SampleOf(kind, bytes);
            for (auto _ : state) {
              std::size_t clusters = 0;
              // Each step advances by the cluster length at `at`, so the loop ends only if that
              // length is nonzero at every position before the end.
              for (std::size_t at = 0; at < text.size(); at += GraphemeLength(text, at)) ++clusters;
              benchmark::DoNotOptimize(clusters);
            }
            state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
          });
    }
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
