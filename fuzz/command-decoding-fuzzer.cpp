// The command's edges: UTF-8 in, GBK through, UTF-8 out. Both conversions equal the
// one-character-at-a-time reference; valid UTF-8 that converts comes back as it went in (less a
// BOM, CR LF as LF); whatever the bytes, decoding never fails silently and the output of the GBK
// side is valid UTF-8.
#include "encoding.h"
#include "fuzz-support.h"
#include "support/cp936-reference.h"

using namespace quillora;

namespace {

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0, len = 0; i < s.size(); i += len) {
    if (test::DecodeUtf8At(s, i, len) < 0) return false;
  }
  return true;
}

std::string CrLfToLf(std::string s) {
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    r += s[i];
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  fuzz::UseKernelFor(data, size);
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  // The engine's conversions against the reference, both ways.
  for (bool crlf : {false, true}) {
    const Cp936FromUtf8 got = Utf8ToCp936(bytes, crlf);
    const Cp936FromUtf8 want = test::NaiveUtf8ToCp936(bytes, crlf);
    LAW(got.status == want.status && got.at == want.at && got.code_point == want.code_point &&
            got.text == want.text,
        "input", bytes, "got", got.text, "want", want.text);
  }
  for (std::string_view line_end : {"\r\n", "\n"}) {
    const Utf8FromCp936 got = Cp936ToUtf8(bytes, line_end);
    const Utf8FromCp936 want = test::NaiveCp936ToUtf8(bytes, line_end);
    LAW(got.utf8 == want.utf8 && got.replaced == want.replaced, "input", bytes, "got", got.utf8,
        "want", want.utf8);
    LAW(IsValidUtf8(got.utf8), "input", bytes, "out", got.utf8);
  }

  // The command's rules on top.
  std::string gbk, error;
  if (cli::Utf8ToGbk(bytes, gbk, error)) {
    LAW(error.empty(), "input", bytes);
    LAW((gbk.find('\0') == std::string::npos) == (bytes.find('\0') == std::string::npos),
        "input", bytes);
    for (std::size_t i = 0; i < gbk.size(); ++i) {
      if (gbk[i] == '\n') LAW(i > 0 && gbk[i - 1] == '\r', "input", bytes, "gbk", gbk);
    }
    const Utf8FromCp936 decoded = Cp936ToUtf8(gbk, "\n");
    const std::string& back = decoded.utf8;
    LAW(decoded.replaced == 0, "input", bytes, "gbk", gbk);
    std::string expected = bytes.substr(bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0);
    LAW(back == CrLfToLf(expected), "input", bytes, "gbk", gbk, "back", back);
  } else {
    LAW(!error.empty(), "input", bytes);
  }
  return 0;
}
