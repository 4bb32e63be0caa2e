// The C API's streaming converter on any bytes: the input chooses a standard and where the text
// is cut into pieces (inside characters too). Fed piece by piece, a valid text gives what
// quillora_convert gives for the whole; an invalid one stops at its first invalid sequence, with
// that offset, having given the conversion of everything before it.
#include "fuzz-support.h"
#include "quillora/convert.h"
#include "quillora/cp936.h"
#include "quillora/quillora.h"

namespace {

std::string Convert(const char* standard, std::string_view text) {
  quillora_text out;
  quillora_error error;
  if (quillora_convert(standard, text.data(), text.size(), &out, &error) != QUILLORA_OK)
    std::abort();
  std::string s(out.data, out.size);
  quillora_free(out.data);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  if (size < 2) return 0;
  const auto names = quillora::PhraseData::Names();
  const std::string standard(names[data[0] % names.size()]);
  const unsigned cut_every = data[1] % 8 + 1;  // a cut after every so many bytes
  const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);

  quillora_error error;
  quillora_converter* c = quillora_converter_new(standard.c_str(), &error);
  LAW(c != nullptr, "standard", standard);
  std::string got;
  quillora_status status = QUILLORA_OK;
  quillora_text out;
  for (std::size_t at = 0; at < text.size() && status == QUILLORA_OK; at += cut_every) {
    const std::size_t n = std::min<std::size_t>(cut_every, text.size() - at);
    status = quillora_converter_feed(c, text.data() + at, n, &out, &error);
    got.append(out.data, out.size);
    quillora_free(out.data);
  }
  if (status == QUILLORA_OK) {
    status = quillora_converter_finish(c, &out, &error);
    got.append(out.data, out.size);
    quillora_free(out.data);
  }
  quillora_converter_free(c);

  const std::size_t invalid = quillora::FindInvalidUtf8(text);
  if (invalid == std::string_view::npos) {
    LAW(status == QUILLORA_OK, "text", text);
    LAW(got == Convert(standard.c_str(), text), "text", text, "got", got);
  } else {
    LAW(status == QUILLORA_INVALID_UTF8 && error.offset == invalid, "text", text);
    LAW(got == Convert(standard.c_str(), std::string_view(text).substr(0, invalid)), "text", text,
        "got", got);
  }
  return 0;
}
