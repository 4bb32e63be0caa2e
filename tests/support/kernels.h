// The kernels a differential test runs against: the one QUILLORA_KERNEL names, or every one this
// processor runs.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "quillora/kernels.h"

namespace quillora::test {

inline std::vector<std::string_view> KernelsUnderTest() {
  const char* forced = std::getenv("QUILLORA_KERNEL");
  if (forced && *forced) return {std::string_view(forced)};
  return AvailableKernels();
}

// Runs body(name) with each of them in turn, then goes back to the kernel in use before.
template <class Body>
void ForEachKernel(Body body) {
  const std::string before(KernelName());
  for (std::string_view k : KernelsUnderTest()) {
    UseKernel(k);
    body(k);
  }
  UseKernel(before);
}

}  // namespace quillora::test
