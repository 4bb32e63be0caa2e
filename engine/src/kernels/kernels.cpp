// Which kernel runs: asked of the processor once (cpuid), or forced by QUILLORA_KERNEL. A
// QUILLORA_KERNEL that cannot be used is a value (KernelEnvironmentError) for the programs to
// tell at their start; the engine itself then takes the best kernel, and never prints or exits.
#include "kernels.h"

#include <atomic>
#include <cstdlib>
#include <string>

#include "quillora/kernels.h"

#if QUILLORA_X86_KERNELS
#if defined(_MSC_VER)
#include <intrin.h>
#else
#include <cpuid.h>
#endif
#endif

namespace quillora {

namespace detail {

namespace {

#if QUILLORA_X86_KERNELS
// Best last: Best() keeps the last entry that Runs, so the order here is the order of preference,
// and Named and Names walk the same order.
constexpr const Kernel* kCompiled[] = {&kScalarKernel, &kSse2Kernel, &kAvx2Kernel,
                                       &kAvx512Kernel};

// The bits that cpuid and xgetbv report, as Intel's manual names them.
constexpr unsigned kLeaf1EcxPopcnt = 23, kLeaf1EcxOsxsave = 27, kLeaf1EcxAvx = 28;
constexpr unsigned kLeaf7EbxBmi1 = 3, kLeaf7EbxAvx2 = 5, kLeaf7EbxBmi2 = 8;
constexpr unsigned kLeaf7EbxAvx512F = 16, kLeaf7EbxAvx512Bw = 30, kLeaf7EbxAvx512Vl = 31;
constexpr unsigned kLeaf7EcxAvx512Vbmi = 1, kLeaf7EcxAvx512Vbmi2 = 6;
// The register states the operating system saves on a switch (XCR0).
constexpr unsigned long long kXcr0Sse = 1 << 1, kXcr0Avx = 1 << 2, kXcr0Opmask = 1 << 5,
                             kXcr0ZmmHigh256 = 1 << 6, kXcr0HighZmm = 1 << 7;
// XCR0 must show both the SSE and AVX register states saved; AVX-512 also needs the opmask and
// both upper ZMM states, all five bits.
constexpr unsigned long long kXcr0AvxState = kXcr0Sse | kXcr0Avx;
constexpr unsigned long long kXcr0Avx512State =
    kXcr0AvxState | kXcr0Opmask | kXcr0ZmmHigh256 | kXcr0HighZmm;

// The four registers of one cpuid answer, zero unless filled.
struct Registers {
  unsigned a = 0, b = 0, c = 0, d = 0;
};

// With GCC or Clang, a leaf above the processor's highest makes __get_cpuid_count fail; the
// registers then stay zero, so every feature read from them is absent.
Registers Cpuid(unsigned leaf, unsigned subleaf) {
  Registers r;
#if defined(_MSC_VER)
  int v[4];
  __cpuidex(v, static_cast<int>(leaf), static_cast<int>(subleaf));
  r = {static_cast<unsigned>(v[0]), static_cast<unsigned>(v[1]), static_cast<unsigned>(v[2]),
       static_cast<unsigned>(v[3])};
#else
  if (!__get_cpuid_count(leaf, subleaf, &r.a, &r.b, &r.c, &r.d)) r = {};
#endif
  return r;
}

// XCR0, read by xgetbv with ecx 0 and joined from edx:eax into one word; Features calls it only
// after cpuid reports OSXSAVE.
unsigned long long SavedState() {
#if defined(_MSC_VER)
  return _xgetbv(0);
#else
  unsigned a, d;
  __asm__("xgetbv" : "=a"(a), "=d"(d) : "c"(0));
  return static_cast<unsigned long long>(d) << 32 | a;
#endif
}

// The cpu:: bits of this processor and system.
std::uint32_t Features() {
  // The cpu:: flag when bit k of the register is set, else 0.
  const auto bit = [](unsigned reg, unsigned k, std::uint32_t feature) {
    return (reg >> k & 1) ? feature : 0;
  };
  const Registers one = Cpuid(1, 0);
  std::uint32_t f = bit(one.c, kLeaf1EcxPopcnt, cpu::kPopcnt) | bit(one.c, kLeaf1EcxAvx, cpu::kAvx);
  // Without OSXSAVE neither saved-state flag is set, so any kernel needing one never runs,
  // whatever leaf 7 reports.
  if (one.c >> kLeaf1EcxOsxsave & 1) {  // xgetbv may be asked
    const unsigned long long saved = SavedState();
    if ((saved & kXcr0AvxState) == kXcr0AvxState) f |= cpu::kAvxStateSaved;
    if ((saved & kXcr0Avx512State) == kXcr0Avx512State) f |= cpu::kAvx512StateSaved;
  }
  // Leaf 0's eax is the highest standard leaf; below 7, every leaf-7 feature stays absent.
  if (Cpuid(0, 0).a >= 7) {
    const Registers seven = Cpuid(7, 0);
    f |= bit(seven.b, kLeaf7EbxBmi1, cpu::kBmi1) | bit(seven.b, kLeaf7EbxAvx2, cpu::kAvx2) |
         bit(seven.b, kLeaf7EbxBmi2, cpu::kBmi2) | bit(seven.b, kLeaf7EbxAvx512F, cpu::kAvx512F) |
         bit(seven.b, kLeaf7EbxAvx512Bw, cpu::kAvx512Bw) |
         bit(seven.b, kLeaf7EbxAvx512Vl, cpu::kAvx512Vl) |
         bit(seven.c, kLeaf7EcxAvx512Vbmi, cpu::kAvx512Vbmi) |
         bit(seven.c, kLeaf7EcxAvx512Vbmi2, cpu::kAvx512Vbmi2);
  }
  return f;
}
#elif QUILLORA_SSE2_KERNEL
constexpr const Kernel* kCompiled[] = {&kScalarKernel, &kSse2Kernel};
std::uint32_t Features() { return 0; }  // the kernels here need nothing beyond the build
#else
constexpr const Kernel* kCompiled[] = {&kScalarKernel};
std::uint32_t Features() { return 0; }
#endif

// The names in kCompiled order joined by ", ", for KernelEnvironmentError's messages; with
// running_only, just those this processor runs.
std::string Names(bool running_only) {
  std::string names;
  for (const Kernel* k : kCompiled) {
    if (running_only && !Runs(*k)) continue;
    if (!names.empty()) names += ", ";
    names += k->name;
  }
  return names;
}

// Exact, case-sensitive match on the name; nullptr for any other string.
const Kernel* Named(std::string_view name) {
  for (const Kernel* k : kCompiled) {
    if (name == k->name) return k;
  }
  return nullptr;
}

// Starts from kScalarKernel, then each later kernel that runs replaces it, giving the last
// runnable one.
const Kernel* Best() {
  const Kernel* best = kCompiled[0];
  for (const Kernel* k : kCompiled) {
    if (Runs(*k)) best = k;
  }
  return best;
}

// Null until the first Choose or UseKernel; after that it always holds a kernel this processor
// runs.
std::atomic<const Kernel*> active{nullptr};

// The choice is made once, on the first call. An unset, empty, unknown or unrunnable
// QUILLORA_KERNEL falls back to Best. The compare-exchange stores it only while active is still
// null, so a kernel set earlier by UseKernel is kept and returned.
const Kernel& Choose() {
  static const Kernel* const chosen = [] {
    const char* name = std::getenv("QUILLORA_KERNEL");
    const Kernel* named = name && *name ? Named(name) : nullptr;
    return named && Runs(*named) ? named : Best();
  }();
  const Kernel* expected = nullptr;
  active.compare_exchange_strong(expected, chosen);
  return *active.load();
}

}  // namespace

// Features are read once. A kernel runs when every bit of its needs is present: needs kAvx2 |
// kBmi2 on a processor without kBmi2 leaves a bit set, so false.
bool Runs(const Kernel& k) {
  static const std::uint32_t features = Features();
  return (k.needs & ~features) == 0;
}

const Kernel* const* CompiledKernels(std::size_t& count) {
  count = std::size(kCompiled);
  return kCompiled;
}

// The usual path is one acquire load, pairing with UseKernel's release store; null means no choice
// has been made yet.
const Kernel& ActiveKernel() {
  const Kernel* k = active.load(std::memory_order_acquire);
  return k ? *k : Choose();
}

}  // namespace detail

// Names of the runnable kernels, best last; the views refer to the kernels' static names.
std::vector<std::string_view> AvailableKernels() {
  std::vector<std::string_view> names;
  std::size_t count;
  const detail::Kernel* const* all = detail::CompiledKernels(count);
  for (std::size_t k = 0; k < count; ++k) {
    if (detail::Runs(*all[k])) names.emplace_back(all[k]->name);
  }
  return names;
}

std::string_view KernelName() { return detail::ActiveKernel().name; }

// On an unknown or unrunnable name, returns false and leaves the active kernel as it was;
// otherwise every later ActiveKernel call returns this one, over QUILLORA_KERNEL's.
bool UseKernel(std::string_view name) {
  const detail::Kernel* k = detail::Named(name);
  if (!k || !detail::Runs(*k)) return false;
  detail::active.store(k, std::memory_order_release);
  return true;
}

// Empty when the variable is unset, empty, or names a kernel that runs. QUILLORA_KERNEL=foo gives
// "QUILLORA_KERNEL=foo: no such kernel (there are …)" with the compiled names.
std::string KernelEnvironmentError() {
  const char* name = std::getenv("QUILLORA_KERNEL");
  if (!name || !*name) return {};
  const std::string head = std::string("QUILLORA_KERNEL=") + name + ": ";
  const detail::Kernel* k = detail::Named(name);
  if (!k) return head + "no such kernel (there are " + detail::Names(false) + ")";
  if (!detail::Runs(*k)) {
    return head + "this processor cannot run it (it runs " + detail::Names(true) + ")";
  }
  return {};
}

}  // namespace quillora
