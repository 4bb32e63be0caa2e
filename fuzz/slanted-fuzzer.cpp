// SlantedText: its length n * n + 3 * n - 2 for n cells, and the step-by-step definition, with
// ASCII and with ideographic steps.
#include "fuzz-support.h"
#include "quillora/slanted.h"
#include "support/reference.h"

using namespace quillora;

namespace {

// The staircase by index arithmetic: line i is i steps and cell i of the working text.
Text DirectSlanted(TextView input, bool ideographic) {
  const Text w = RemoveLineBreaks(ToFullWidth(input));
  Text r;
  for (std::size_t i = 0; i < w.size() / 2; ++i) {
    if (i > 0) r += "\r\n";
    for (std::size_t k = 0; k < i; ++k) r += ideographic ? "\xA1\xA1" : "  ";
    r += w.substr(2 * i, 2);
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  fuzz::UseKernelFor(data, size);
  const Text t = fuzz::AsText(data, size > 4096 ? 4096 : size);
  for (bool ideographic : {false, true}) {
    const SlantedOptions o{.full_width_blanks = ideographic};
    const MaybeText r = SlantedText(t, o);
    LAW(r.has_value() == !t.empty(), "input", t);
    if (!r) return 0;
    const std::size_t n = RemoveLineBreaks(ToFullWidth(t)).size() / 2;
    LAW(r->size() == (n == 0 ? 0 : n * n + 3 * n - 2), "input", t);
    LAW(*r == DirectSlanted(t, ideographic), "input", t, "got", *r);
    // The step-by-step definition grows its text once a line: small inputs only.
    if (t.size() <= 300) LAW(*r == *test::ReferenceSlanted(t, o), "input", t, "got", *r);
  }
  return 0;
}
