// Shared by the fuzz targets: a law that does not hold stops the run with the bytes that broke it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "quillora/kernels.h"
#include "support/bytes.h"
#include "support/kernels.h"

#define LAW(cond, ...)                                                                       \
  do {                                                                                       \
    if (!(cond)) {                                                                           \
      std::fprintf(stderr, "law broken: %s (%s:%d), kernel %s\n", #cond, __FILE__, __LINE__, \
                   std::string(quillora::KernelName()).c_str());                             \
      quillora::fuzz::Explain(__VA_ARGS__);                                                  \
      std::abort();                                                                          \
    }                                                                                        \
  } while (0)

namespace quillora::fuzz {

inline void Explain() {}
template <class... Rest>
void Explain(std::string_view label, std::string_view bytes, Rest... rest) {
  std::fprintf(stderr, "  %.*s: %s\n", static_cast<int>(label.size()), label.data(),
               quillora::test::Hex(bytes.substr(0, 400)).c_str());
  Explain(rest...);
}

// A Text holds no zero byte: the fuzzers' inputs lose theirs.
inline std::string AsText(const unsigned char* data, std::size_t size) {
  std::string t;
  t.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != 0) t.push_back(static_cast<char>(data[i]));
  }
  return t;
}

// Runs the input with one of the kernels (those of test::KernelsUnderTest), chosen by its bytes:
// the kernels take turns over a run, and a reproducer runs with the kernel that broke.
inline void UseKernelFor(const unsigned char* data, std::size_t size) {
  static const std::vector<std::string_view> kernels = test::KernelsUnderTest();
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  UseKernel(kernels[h % kernels.size()]);
}

inline std::string AsText(const std::string& bytes) {
  return AsText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

}  // namespace quillora::fuzz
