// Which kernel runs: asked of the processor once (cpuid), or forced by QUILLORA_KERNEL.
#include "kernels.h"

#include <atomic>
#include <cstdio>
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
constexpr const Kernel* kCompiled[] = {&kScalarKernel, &kSse2Kernel, &kAvx2Kernel,
                                       &kAvx512Kernel};

struct Registers {
  unsigned a = 0, b = 0, c = 0, d = 0;
};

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

// The registers the operating system saves on a switch (XCR0): AVX needs the SSE and AVX states.
unsigned long long SavedState() {
#if defined(_MSC_VER)
  return _xgetbv(0);
#else
  unsigned a, d;
  __asm__("xgetbv" : "=a"(a), "=d"(d) : "c"(0));
  return static_cast<unsigned long long>(d) << 32 | a;
#endif
}

bool HasAvx2() {
  const Registers one = Cpuid(1, 0);
  const bool osxsave = (one.c >> 27) & 1, avx = (one.c >> 28) & 1, popcnt = (one.c >> 23) & 1;
  if (!osxsave || !avx || !popcnt || (SavedState() & 0x6) != 0x6) return false;
  if (Cpuid(0, 0).a < 7) return false;
  const Registers seven = Cpuid(7, 0);
  const bool bmi1 = (seven.b >> 3) & 1, avx2 = (seven.b >> 5) & 1, bmi2 = (seven.b >> 8) & 1;
  return avx2 && bmi1 && bmi2;
}

// AVX2's requirements, AVX-512 F, BW, VL, VBMI and VBMI2, and the opmask and the upper halves
// and upper sixteen of the vector registers saved by the operating system.
bool HasAvx512() {
  if (!HasAvx2() || (SavedState() & 0xE6) != 0xE6) return false;
  const Registers seven = Cpuid(7, 0);
  const bool f = (seven.b >> 16) & 1, bw = (seven.b >> 30) & 1, vl = (seven.b >> 31) & 1;
  const bool vbmi = (seven.c >> 1) & 1, vbmi2 = (seven.c >> 6) & 1;
  return f && bw && vl && vbmi && vbmi2;
}
#elif QUILLORA_SSE2_KERNEL
constexpr const Kernel* kCompiled[] = {&kScalarKernel, &kSse2Kernel};
#else
constexpr const Kernel* kCompiled[] = {&kScalarKernel};
#endif

std::string Names(bool running_only) {
  std::string names;
  for (const Kernel* k : kCompiled) {
    if (running_only && !Runs(*k)) continue;
    if (!names.empty()) names += ", ";
    names += k->name;
  }
  return names;
}

const Kernel* Named(std::string_view name) {
  for (const Kernel* k : kCompiled) {
    if (name == k->name) return k;
  }
  return nullptr;
}

const Kernel* Best() {
  const Kernel* best = kCompiled[0];
  for (const Kernel* k : kCompiled) {
    if (Runs(*k)) best = k;
  }
  return best;
}

std::atomic<const Kernel*> active{nullptr};

const Kernel& Choose() {
  static const Kernel* const chosen = [] {
    const std::string error = KernelEnvironmentError();
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(2);
    }
    const char* name = std::getenv("QUILLORA_KERNEL");
    return name && *name ? Named(name) : Best();
  }();
  const Kernel* expected = nullptr;
  active.compare_exchange_strong(expected, chosen);
  return *active.load();
}

}  // namespace

bool Runs(const Kernel& k) {
#if QUILLORA_X86_KERNELS
  if (&k == &kAvx2Kernel) {
    static const bool avx2 = HasAvx2();
    return avx2;
  }
  if (&k == &kAvx512Kernel) {
    static const bool avx512 = HasAvx512();
    return avx512;
  }
#endif
  (void)k;
  return true;
}

const Kernel* const* CompiledKernels(std::size_t& count) {
  count = std::size(kCompiled);
  return kCompiled;
}

const Kernel& ActiveKernel() {
  const Kernel* k = active.load(std::memory_order_acquire);
  return k ? *k : Choose();
}

}  // namespace detail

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

bool UseKernel(std::string_view name) {
  const detail::Kernel* k = detail::Named(name);
  if (!k || !detail::Runs(*k)) return false;
  detail::ActiveKernel();  // QUILLORA_KERNEL is checked all the same
  detail::active.store(k, std::memory_order_release);
  return true;
}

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
