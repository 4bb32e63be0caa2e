// The phrase data compiled into this build (the command and the window); the page has none and
// is handed the data file when a phrase standard is chosen.
#include <string>

#include "quillora/convert.h"

#ifdef QUILLORA_BUILTIN_PHRASES
extern const std::string_view kBuiltInPhraseData[];
extern const std::size_t kBuiltInPhraseData_count;
#endif

namespace quillora {

const PhraseData* PhraseData::BuiltIn() {
#ifdef QUILLORA_BUILTIN_PHRASES
  static const std::unique_ptr<PhraseData> data = [] {
    std::string text, error;
    for (std::size_t i = 0; i < kBuiltInPhraseData_count; ++i) text += kBuiltInPhraseData[i];
    return Parse(std::move(text), error);
  }();
  return data.get();
#else
  return nullptr;
#endif
}

}  // namespace quillora
