// The engine's fast paths come in one implementation (kernel) per instruction set: "scalar"
// (plain loops, any processor), "sse2", "avx2" and "avx512" (x86-64). All give the same results
// byte for byte. The engine uses the one that the environment variable QUILLORA_KERNEL names, or,
// when it is not set, the best this processor runs. A QUILLORA_KERNEL that names no kernel, or
// one this processor cannot run, is told by KernelEnvironmentError, for a program to refuse at its
// start (the command and the window do, with exit status 2); the engine itself never prints or
// exits, and runs the best kernel instead.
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
