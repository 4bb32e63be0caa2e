// The engine's fast paths come in one implementation (kernel) per instruction set: "scalar"
// (plain loops, any processor), "sse2" and "avx2" (x86-64). All give the same results byte for
// byte. The engine uses the one that the environment variable QUILLORA_KERNEL names, or, when it
// is not set, the best this processor runs; a QUILLORA_KERNEL that names no kernel, or one this
// processor cannot run, stops the program at the engine's first use with the line that
// KernelEnvironmentError gives, and exit status 2.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillora {

// The kernels this processor runs, the plainest first.
std::vector<std::string_view> AvailableKernels();
// The kernel in use.
std::string_view KernelName();
// Uses the named kernel from now on (for tests and benchmarks); false, and nothing changes, when
// there is no such kernel or this processor cannot run it.
bool UseKernel(std::string_view name);
// Why QUILLORA_KERNEL cannot be used, in one line; empty when it is unset or usable.
std::string KernelEnvironmentError();

}  // namespace quillora
