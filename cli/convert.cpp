// `quillora convert`: phrase-level conversion between the standards of written Chinese, a filter
// that converts as it reads, in memory that does not grow with the input.
#include "convert.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "encoding.h"
#include "input-output.h"
#include "quillora/convert.h"
#include "quillora/cp936.h"

namespace quillora::cli {

namespace {

constexpr std::size_t kReadSize = std::size_t{1} << 20;   // bytes read at a time
constexpr std::size_t kWriteSize = std::size_t{1} << 20;  // bytes of result held before a write

enum Exit { kOk = 0, kFailed = 1, kUsage = 2 };

void Say(const std::string& line) { std::fprintf(stderr, "quillora: %s\n", line.c_str()); }

}  // namespace

std::string StandardNames() {
  std::string names;
  for (std::string_view n : PhraseData::Names()) names += (names.empty() ? "" : ", ") + std::string(n);
  return names;
}

namespace {

std::string Help() {
  std::string h =
      "usage: quillora convert [-c NAME] [--ambiguities] [FILE]\n\n"
      "Converts between the standards of written Chinese phrase by phrase, with\n"
      "OpenCC's dictionaries and its algorithm: the result is byte for byte what\n"
      "'opencc -c NAME.json' prints for the same input. It converts as it reads,\n"
      "a line at a time or less, so input of any size converts in a few MiB of\n"
      "memory; every byte it does not convert, line ends included, is kept.\n"
      "Invalid UTF-8 ends it with exit status 1, after it has written the\n"
      "conversion of everything before the invalid bytes.\n\n"
      "options:\n"
      "  -c, --config NAME   the standard (default s2t; NAME.json is taken too):\n";
  std::string line = "                      ";
  for (std::string_view n : PhraseData::Names()) {
    if (line.size() + n.size() + 2 > 78) {
      h += line + "\n";
      line = "                      ";
    }
    line += std::string(n) + " ";
  }
  h += line + "\n";
  h +=
      "      --ambiguities   instead of the text, one JSON object a line for each\n"
      "                      character whose result was a guess (several candidates,\n"
      "                      no phrase deciding): line and column (characters, from\n"
      "                      1), byte offset, source, chosen, candidates\n"
      "  -h, --help          show this help\n";
  return h;
}

struct ConvertSettings {
  std::string config = "s2t";
  bool ambiguities = false;
  std::optional<std::string> file;
};

// Parses the arguments after "convert"; nullopt with the exit status set when done already.
std::optional<ConvertSettings> Parse(const std::vector<std::string>& args, int& status) {
  ConvertSettings s;
  const auto usage_error = [&status](const std::string& what) {
    Say(what + " (try 'quillora convert --help')");
    status = kUsage;
    return std::nullopt;
  };
  bool only_files = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (only_files || a == "-" || a.empty() || a[0] != '-') {
      if (s.file) return usage_error("more than one FILE");
      s.file = a;
    } else if (a == "--") {
      only_files = true;
    } else if (a == "-h" || a == "--help") {
      std::string error;
      status = WriteOutput(Help(), error) ? kOk : kFailed;
      return std::nullopt;
    } else if (a == "--ambiguities") {
      s.ambiguities = true;
    } else if (a == "-c" || a == "--config") {
      if (i + 1 >= args.size()) return usage_error("option '" + a + "' needs a value");
      s.config = args[++i];
    } else if (a.rfind("--config=", 0) == 0) {
      s.config = a.substr(9);
    } else if (a.rfind("-c", 0) == 0) {
      s.config = a.substr(2);
    } else {
      return usage_error("unknown option '" + a.substr(0, a.find('=')) + "'");
    }
  }
  return s;
}

// JSON's quoted form of a UTF-8 string.
std::string Quoted(std::string_view s) {
  std::string q = "\"";
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      q += '\\';
      q += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      q += buf;
    } else {
      q += c;
    }
  }
  return q + "\"";
}

std::string GuessLine(const PhraseGuess& g) {
  std::string line = "{\"line\":" + std::to_string(g.line) + ",\"column\":" +
                     std::to_string(g.column) + ",\"offset\":" + std::to_string(g.offset) +
                     ",\"source\":" + Quoted(g.source) + ",\"chosen\":" + Quoted(g.chosen) +
                     ",\"candidates\":[";
  for (std::size_t i = 0; i < g.candidates.size(); ++i) {
    line += (i ? "," : "") + Quoted(g.candidates[i]);
  }
  return line + "]}\n";
}

// Where the input stands: lines and characters of the bytes seen, to name a place in it.
struct Position {
  std::uint64_t offset = 0, line = 1, column = 1;
  void Advance(std::string_view valid) {
    offset += valid.size();
    const std::size_t last_break = valid.rfind('\n');
    if (last_break != std::string_view::npos) {
      line += static_cast<std::uint64_t>(std::count(valid.begin(), valid.end(), '\n'));
      column = 1;
      valid.remove_prefix(last_break + 1);
    }
    column += static_cast<std::uint64_t>(std::count_if(valid.begin(), valid.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
  }
};


// Converts what it is fed and writes the result. A large piece of text goes to two streams at
// once, cut at a line end near its middle: no match reaches across a line end, so the second half
// converts the same on a stream of its own, which then carries the text on.
class Converting {
 public:
  Converting(const PhraseStandard& standard, bool ambiguities)
      : ambiguities_(ambiguities),
        streams_{std::make_unique<PhraseStream>(standard, ambiguities ? &guesses_ : nullptr),
                 std::make_unique<PhraseStream>(standard)} {
    out_.reserve(kWriteSize + kReadSize * 2);
  }
  // Converts valid text; false when the result could not be written. With `now`, what is
  // converted is written at once (the input came slowly, as from a person or a pipe's writer).
  bool Feed(std::string_view text, bool now = false) {
    const std::size_t cut = ambiguities_ || text.size() < kTwoStreams
                                ? std::string_view::npos
                                : text.rfind('\n', text.size() / 2);
    if (cut == std::string_view::npos) {
      streams_[0]->Feed(text, out_);
      return Flush(now);
    }
    // The first half ends a line, so the stream that carries the text so far ends with it.
    std::string second;
    std::thread helper([&] { streams_[1]->Feed(text.substr(cut + 1), second); });
    streams_[0]->Feed(text.substr(0, cut + 1), out_);
    helper.join();
    std::swap(streams_[0], streams_[1]);
    out_ += second;
    return Flush(now);
  }
  bool Finish() {
    streams_[0]->Finish(out_);
    return Flush(true);
  }
  const std::string& write_error() const { return error_; }

 private:
  // Text below this size goes to one stream: a thread would cost more than it saves.
  static constexpr std::size_t kTwoStreams = std::size_t{1} << 17;

  bool Flush(bool all) {
    if (ambiguities_) {
      out_.clear();
      for (const PhraseGuess& g : guesses_) text_ += GuessLine(g);
      guesses_.clear();
      return Write(text_, all);
    }
    return Write(out_, all);
  }
  bool Write(std::string& bytes, bool all) {
    if (bytes.size() < kWriteSize && !all) return true;
    const bool ok = WriteOutput(bytes, error_);
    bytes.clear();
    return ok;
  }

  bool ambiguities_;
  std::vector<PhraseGuess> guesses_;
  std::unique_ptr<PhraseStream> streams_[2];
  std::string out_, text_, error_;
};

}  // namespace

int RunConvert(const std::vector<std::string>& args) {
  int status = kOk;
  const std::optional<ConvertSettings> settings = Parse(args, status);
  if (!settings) return status;
  const PhraseData* data = PhraseData::BuiltIn();
  const PhraseStandard* standard = data ? data->Find(settings->config) : nullptr;
  if (!standard) {
    Say("unknown standard '" + settings->config + "' (one of " + StandardNames() + ")");
    return kUsage;
  }

  const bool standard_input = !settings->file || *settings->file == "-";
  const std::string source = standard_input ? "standard input" : "'" + *settings->file + "'";
  std::string error;
  const int fd = standard_input ? sys::kStandardInput : sys::OpenForReading(*settings->file, error);
  if (fd < 0) {
    Say("cannot read " + source + ": " + error);
    return kFailed;
  }
  struct Closer {
    int fd;
    ~Closer() {
      if (fd != sys::kStandardInput) sys::Close(fd);
    }
  } closer{fd};

  Converting converting(*standard, settings->ambiguities);
  const auto write_failed = [&] {
    if (!converting.write_error().empty()) {
      Say("cannot write standard output: " + converting.write_error());
    }
    return kFailed;
  };
  std::unique_ptr<char[]> buffer(new char[kReadSize + 4]);
  std::size_t held = 0;  // bytes of an unfinished character carried over
  Position at;
  for (;;) {
    const std::ptrdiff_t got = sys::Read(fd, buffer.get() + held, kReadSize, error);
    if (got < 0) {
      converting.Finish();
      Say("cannot read " + source + ": " + error);
      return kFailed;
    }
    const std::string_view bytes(buffer.get(), held + static_cast<std::size_t>(got));
    const std::size_t tail = got == 0 ? 0 : Utf8UnfinishedTail(bytes);
    const std::string_view whole = bytes.substr(0, bytes.size() - tail);
    const std::size_t invalid = FindInvalidUtf8(whole);
    if (invalid != std::string_view::npos) {
      const std::string_view valid = whole.substr(0, invalid);
      at.Advance(valid);
      if (!converting.Feed(valid) || !converting.Finish()) return write_failed();
      // Bytes that read as GBK most likely are: the conversion is of UTF-8 text.
      const bool gbk = IsGbk(bytes.substr(valid.rfind('\n') + 1));
      Say(source + ": invalid UTF-8 at line " + std::to_string(at.line) + ", column " +
          std::to_string(at.column) + " (byte offset " + std::to_string(at.offset) + ")" +
          (gbk ? "; this looks like GBK: convert it to UTF-8 first (iconv -f gbk)" : ""));
      return kFailed;
    }
    at.Advance(whole);
    if (!converting.Feed(whole, static_cast<std::size_t>(got) < kReadSize)) return write_failed();
    if (got == 0) break;
    std::copy(bytes.end() - tail, bytes.end(), buffer.get());
    held = tail;
  }
  return converting.Finish() ? kOk : write_failed();
}

}  // namespace quillora::cli
