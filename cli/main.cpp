// The `quillora` command: one generator of the engine over a file or standard input.
#include <cstdio>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "encoding.h"
#include "input-output.h"
#include "quillora/classical.h"
#include "quillora/decorate.h"
#include "quillora/slanted.h"
#include "quillora/traditional.h"
#include "quillora/version.h"

namespace quillora::cli {
namespace {

constexpr std::string_view kDefaultPerColumn = "5";
constexpr std::string_view kDefaultMarker = "\xE2\x86\x91";  // ↑, UTF-8
#ifdef _WIN32
constexpr std::string_view kLineEnd = "\r\n";
#else
constexpr std::string_view kLineEnd = "\n";
#endif

enum Exit { kOk = 0, kFailed = 1, kUsage = 2, kNoResult = 3 };

void Say(std::string_view line) {
  std::fprintf(stderr, "quillora: %.*s\n", static_cast<int>(line.size()), line.data());
}

// What the command is doing, for the one line that a failed allocation ends it with.
const char* g_doing = "reading the arguments";

struct Settings {
  bool utf8 = true;
  std::optional<std::string> file;
  std::string per_column{kDefaultPerColumn};        // GBK once the arguments are read
  std::string per_column_given{kDefaultPerColumn};  // UTF-8, as given
  ClassicalOptions classical;
  std::string marker{kDefaultMarker};  // UTF-8, as given
};

// What a generator gives, with the reason when there is no result.
struct Outcome {
  MaybeText text;
  std::string reason;
};

// A generator's result; past its input checks, no result can only mean the size limit.
Outcome Checked(MaybeText r) {
  if (r) return {std::move(r), ""};
  return {std::nullopt,
          "the result would be larger than " + std::to_string(kMaxTextLength) + " bytes"};
}

struct Option {
  std::string_view short_name;  // "" when there is none
  std::string_view long_name;
  bool takes_value;
  std::string_view help;
  std::function<void(Settings&, std::string_view)> set;
};

struct Command {
  std::string_view name;
  std::string_view summary;
  std::vector<Option> options;
  // Runs on GBK input; the settings' texts are already GBK.
  std::function<Outcome(const Settings&, TextView)> run;
};

Outcome RunSlant(const Settings&, TextView input) {
  if (IsEmpty(input)) return {std::nullopt, "the input is empty"};
  return Checked(SlantedText(input));
}

// Whether the count that ToInteger reads from t was wrapped around to fit in 32 bits.
bool WrapsAround(TextView t) {
  const Text h = ToHalfWidth(t);
  std::size_t i = 0;
  while (i < h.size() && (h[i] == ' ' || (h[i] >= 9 && h[i] <= 13))) ++i;
  const bool minus = i < h.size() && h[i] == '-';
  if (i < h.size() && (h[i] == '+' || h[i] == '-')) ++i;
  const std::uint64_t most = minus ? 2147483648u : 2147483647u;
  std::uint64_t v = 0;
  for (; i < h.size() && h[i] >= '0' && h[i] <= '9'; ++i) {
    v = v * 10 + static_cast<std::uint64_t>(h[i] - '0');
    if (v > most) return true;
  }
  return false;
}

Outcome RunClassical(const Settings& s, TextView input) {
  if (IsEmpty(input)) return {std::nullopt, "the input is empty"};
  const std::int32_t n = ToInteger(s.per_column);
  if (n <= 0 && WrapsAround(s.per_column)) {
    return {std::nullopt, "the per-column count '" + s.per_column_given + "' wraps around to " +
                              std::to_string(n) + " in 32 bits, below 1"};
  }
  if (n == 0) return {std::nullopt, "the per-column count is 0 (or not a number)"};
  if (n < 0) return {std::nullopt, "the per-column count " + std::to_string(n) + " is below 1"};
  return Checked(ClassicalLayout(input, s.per_column, s.classical));
}

Outcome RunDecorate(const Settings& s, TextView input) {
  if (IsEmpty(s.marker)) return {std::nullopt, "the marker is empty"};
  return Checked(DecorateText(input, s.marker));
}

Outcome RunTraditional(const Settings&, TextView input) { return {ToTraditional(input), ""}; }

const Option kEncodingOption{"", "--encoding", true,
                             "utf-8 (the default) or gbk: GBK bytes in and out, passed exactly",
                             nullptr};

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"slant", "every character on a line of its own, each two spaces further in", {}, RunSlant},
      {"classical",
       "columns of N characters standing right to left, read top to bottom",
       {{"-n", "--per-column", true, "characters per column (default 5; \"３０列\" reads as 30)",
         [](Settings& s, std::string_view v) { s.per_column = s.per_column_given = v; }},
        {"", "--no-traditional", false, "keep simplified characters",
         [](Settings& s, std::string_view) { s.classical.traditional = false; }},
        {"", "--remove-spaces", false, "delete every space first",
         [](Settings& s, std::string_view) { s.classical.remove_spaces = true; }},
        {"", "--half-width", false, "turn full-width forms back into ASCII at the end",
         [](Settings& s, std::string_view) { s.classical.full_width = false; }}},
       RunClassical},
      {"decorate",
       "a marker before every character and at the end of every line",
       {{"-m", "--marker", true, "the marker (default \xE2\x86\x91; \xC2\xA4 or any text)",
         [](Settings& s, std::string_view v) { s.marker = v; }}},
       RunDecorate},
      {"traditional", "simplified characters to traditional ones", {}, RunTraditional},
  };
  return commands;
}

// A line formatted like printf into a string.
template <class... Args>
std::string Format(const char* format, Args... args) {
  char buf[512];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

std::string Usage() {
  std::string u =
      "usage: quillora COMMAND [OPTIONS] [FILE]\n       quillora --help | --version\n\n"
      "Reads FILE (or standard input) whole and writes the result to standard output.\n\n"
      "commands:\n";
  for (const Command& c : Commands()) {
    u += Format("  %-12s %s\n", std::string(c.name).c_str(), std::string(c.summary).c_str());
  }
  u += "\n'quillora COMMAND --help' shows a command's options.\n"
       "Exit status: 0 result written, 1 input or output error, 2 usage error, 3 no result.\n";
  return u;
}

std::string CommandHelp(const Command& c) {
  std::string h = Format("usage: quillora %s [OPTIONS] [FILE]\n\n%s.\n\noptions:\n",
                         std::string(c.name).c_str(), std::string(c.summary).c_str());
  const auto row = [&h](const Option& o) {
    std::string names = o.short_name.empty() ? "    " : std::string(o.short_name) + ", ";
    names += o.long_name;
    if (o.takes_value) names += o.long_name == "--encoding" ? " ENC" : " TEXT";
    h += Format("  %-26s %s\n", names.c_str(), std::string(o.help).c_str());
  };
  for (const Option& o : c.options) row(o);
  row(kEncodingOption);
  h += Format("  %-26s %s\n", "-h, --help", "show this help");
  return h;
}

// Writes everything to standard output; a closed pipe ends quietly, any other failure is reported.
int Write(std::string_view bytes) {
  g_doing = "writing standard output";
  std::string error;
  if (WriteOutput(bytes, error)) return kOk;
  if (!error.empty()) Say("cannot write standard output: " + error);
  return kFailed;
}

int Run(const std::vector<std::string>& args) {
  if (args.empty()) {
    std::fputs(Usage().c_str(), stderr);
    return kUsage;
  }
  if (args[0] == "--help" || args[0] == "-h") return Write(Usage());
  if (args[0] == "--version") return Write("quillora " + std::string(kVersion) + "\n");
  const Command* command = nullptr;
  for (const Command& c : Commands()) {
    if (c.name == args[0]) command = &c;
  }
  if (!command) {
    Say("unknown command '" + args[0] + "' (try 'quillora --help')");
    return kUsage;
  }

  Settings settings;
  const auto usage_error = [&](const std::string& what) {
    Say(what + " (try 'quillora " + std::string(command->name) + " --help')");
    return kUsage;
  };
  bool only_files = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (only_files || a == "-" || a.empty() || a[0] != '-') {
      if (settings.file) return usage_error("more than one FILE");
      settings.file = a;
      continue;
    }
    if (a == "--") {
      only_files = true;
      continue;
    }
    if (a == "-h" || a == "--help") return Write(CommandHelp(*command));
    const std::size_t eq = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
    const std::string name = a.substr(0, eq);
    std::optional<std::string> value;
    if (eq != std::string::npos) value = a.substr(eq + 1);

    const Option* option = name == kEncodingOption.long_name ? &kEncodingOption : nullptr;
    for (const Option& o : command->options) {
      if (name == o.long_name || (!o.short_name.empty() && name == o.short_name)) option = &o;
    }
    if (!option) return usage_error("unknown option '" + name + "'");
    if (option->takes_value && !value) {
      if (i + 1 >= args.size()) return usage_error("option '" + name + "' needs a value");
      value = args[++i];
    }
    if (!option->takes_value && value) return usage_error("option '" + name + "' takes no value");
    if (option == &kEncodingOption) {
      if (*value == "utf-8" || *value == "utf8" || *value == "UTF-8") {
        settings.utf8 = true;
      } else if (*value == "gbk" || *value == "GBK") {
        settings.utf8 = false;
      } else {
        return usage_error("unknown encoding '" + *value + "' (utf-8 or gbk)");
      }
    } else {
      option->set(settings, value.value_or(""));
    }
  }

  // Arguments are UTF-8 whatever the encoding of the input.
  std::string error;
  for (auto [text, what] :
       {std::pair{&settings.per_column, "--per-column"}, std::pair{&settings.marker, "--marker"}}) {
    std::string gbk;
    if (!Utf8ToGbk(*text, gbk, error)) return usage_error(std::string(what) + ": " + error);
    *text = std::move(gbk);
  }

  // Lengths are 32-bit: so is the input, whatever its encoding.
  const std::size_t limit = static_cast<std::size_t>(kMaxTextLength);
  g_doing = "reading the input";
  ByteBuffer raw;
  const ReadOutcome read = ReadInput(settings.file, limit, raw);
  const std::string source =
      !settings.file || *settings.file == "-" ? "standard input" : "'" + *settings.file + "'";
  switch (read.status) {
    case ReadOutcome::Status::kOk:
      break;
    case ReadOutcome::Status::kCannotRead:
      Say("cannot read " + source + ": " + read.reason);
      return kFailed;
    case ReadOutcome::Status::kTooLarge:
      Say("the input is larger than " + std::to_string(limit) + " bytes");
      return kFailed;
    case ReadOutcome::Status::kZeroByte:
      Say("the input holds a zero byte at byte offset " + std::to_string(read.zero_at));
      return kFailed;
  }

  std::string converted;
  if (settings.utf8) {
    g_doing = "converting the input to GBK";
    if (!Utf8ToGbk(raw.view(), converted, error)) {
      Say(error);
      return kFailed;
    }
    raw.Release();  // the UTF-8 is no longer needed: give its memory back
  }
  g_doing = "making the result";
  Outcome outcome = command->run(settings, settings.utf8 ? TextView(converted) : raw.view());
  std::string().swap(converted);
  raw.Release();
  if (!outcome.text) {
    Say("no result: " + outcome.reason);
    return kNoResult;
  }
  if (!settings.utf8) return Write(*outcome.text);

  g_doing = "converting the result to UTF-8";
  std::string out;
  const std::size_t replaced = GbkToUtf8(*outcome.text, kLineEnd, out);
  outcome.text.reset();
  if (replaced > 0) {
    Say("warning: " + std::to_string(replaced) +
        " byte(s) of the result are not valid GBK (a cell can split a character); written as "
        "U+FFFD");
  }
  // A result that does not end its last line gets a line end.
  const bool unended = !out.empty() && out.back() != '\n';
  const int status = Write(out);
  return status == kOk && unended ? Write(kLineEnd) : status;
}

}  // namespace
}  // namespace quillora::cli

int main(int argc, char** argv) {
  using namespace quillora::cli;
  // A failed allocation anywhere ends the command with one line; what it had built is freed by
  // then, so the line can be written.
  try {
    return Run(Arguments(argc, argv));
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  std::fprintf(stderr, "quillora: out of memory while %s\n", g_doing);
  return kFailed;
}
