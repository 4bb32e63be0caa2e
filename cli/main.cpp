// The `quillora` command: one generator of the engine over a file or standard input.
#include <cstdio>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "convert.h"
#include "encoding.h"
#include "input-output.h"
#include "quillora/classical.h"
#include "quillora/convert.h"
#include "quillora/cp936.h"
#include "quillora/decorate.h"
#include "quillora/slanted.h"
#include "quillora/traditional.h"
#include "quillora/utf8.h"
#include "quillora/version.h"

namespace quillora::cli {
namespace {

constexpr std::string_view kDefaultPerColumn = "5";
constexpr std::string_view kDefaultMarker = "\xE2\x86\x91";  // ↑, UTF-8
constexpr std::string_view kBom = "\xEF\xBB\xBF";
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

// The option texts (per-column count, marker, separator) are UTF-8 as given, and coded like the
// input once the arguments are read.
struct Settings {
  bool utf8 = true;
  std::optional<std::string> file;
  std::string per_column{kDefaultPerColumn};
  std::string per_column_given{kDefaultPerColumn};  // UTF-8, as given
  bool per_column_set = false;
  ClassicalOptions classical;
  SlantedOptions slanted;
  std::string marker{kDefaultMarker};
  std::optional<std::string> convert;  // a phrase standard that converts the input first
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
  // How UTF-8 input becomes cells: printable ASCII kept for the generators that widen it.
  Utf8Cells::Mode cells;
  // Runs on GBK input (or UTF-8 coded for the engine); the settings' texts are coded alike.
  std::function<Outcome(const Settings&, TextView)> run;
  // A conversion keeps every byte it does not convert: a UTF-8 byte-order mark, each line end as
  // it came, and no line end added at the end. The generators write the platform's line ends.
  bool keeps_other_bytes = false;
};

Outcome RunSlant(const Settings& s, TextView input) {
  if (IsEmpty(input)) return {std::nullopt, "the input is empty"};
  return Checked(SlantedText(input, s.slanted));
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
  if (!s.classical.height_from_lines) {
    if (n == 0) return {std::nullopt, "the per-column count is 0 (or not a number)"};
    if (n < 0) return {std::nullopt, "the per-column count " + std::to_string(n) + " is below 1"};
  }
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

// Sets a flag of the settings.
template <class Set>
std::function<void(Settings&, std::string_view)> Flag(Set set) {
  return [set](Settings& s, std::string_view) { set(s); };
}

const std::vector<Command>& Commands() {
  using Mode = Utf8Cells::Mode;
  static const std::vector<Command> commands = {
      {"slant",
       "every character on a line of its own, each two spaces further in",
       {{"", "--convert", true, "convert by the phrase standard NAME first (see 'convert')",
         [](Settings& s, std::string_view v) { s.convert = v; }},
        {"", "--full-width-blanks", false,
         "indent with ideographic spaces, which keep their width in every font",
         Flag([](Settings& s) { s.slanted.full_width_blanks = true; })},
        {"", "--chat", false, "for pasting into chats and forums: --full-width-blanks",
         Flag([](Settings& s) { s.slanted.full_width_blanks = true; })}},
       Mode::kText,
       RunSlant},
      {"classical",
       "columns of N characters standing right to left, read top to bottom",
       {{"-n", "--per-column", true, "characters per column (default 5; \"３０列\" reads as 30)",
         [](Settings& s, std::string_view v) {
           s.per_column = s.per_column_given = v;
           s.per_column_set = true;
         }},
        {"", "--convert", true, "convert by the phrase standard NAME first (see 'convert')",
         [](Settings& s, std::string_view v) { s.convert = v; }},
        {"", "--no-traditional", false, "keep simplified characters",
         Flag([](Settings& s) { s.classical.traditional = false; })},
        {"", "--remove-spaces", false, "delete every space first",
         Flag([](Settings& s) { s.classical.remove_spaces = true; })},
        {"", "--half-width", false, "turn full-width forms back into ASCII at the end",
         Flag([](Settings& s) { s.classical.full_width = false; })},
        {"", "--full-width-blanks", false,
         "pad with ideographic spaces, which keep their width in every font",
         Flag([](Settings& s) { s.classical.full_width_blanks = true; })},
        {"", "--vertical-punctuation", false,
         "brackets, quotation marks and dashes in their vertical forms",
         Flag([](Settings& s) { s.classical.vertical_punctuation = true; })},
        {"", "--line-columns", false,
         "each input line a column of its own (no -n: as tall as the longest line)",
         Flag([](Settings& s) { s.classical.line_columns = true; })},
        {"", "--left-to-right", false, "the first column at the left",
         Flag([](Settings& s) { s.classical.left_to_right = true; })},
        {"", "--separator", true, "TEXT between neighbouring columns",
         [](Settings& s, std::string_view v) { s.classical.separator = v; }},
        {"", "--chat", false,
         "for chats and forums: --full-width-blanks --vertical-punctuation --line-columns",
         Flag([](Settings& s) {
           s.classical.full_width_blanks = s.classical.vertical_punctuation =
               s.classical.line_columns = true;
         })}},
       Mode::kText,
       RunClassical},
      {"decorate",
       "a marker before every character and at the end of every line",
       {{"-m", "--marker", true, "the marker (default \xE2\x86\x91; \xC2\xA4 or any text)",
         [](Settings& s, std::string_view v) { s.marker = v; }}},
       Mode::kCells,
       RunDecorate},
      {"traditional",
       "simplified characters to traditional ones",
       {},
       Mode::kText,
       RunTraditional,
       /*keeps_other_bytes=*/true},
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
  u += Format("  %-12s %s\n", "convert", "phrase by phrase between standards, as OpenCC does");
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
  if (args[0] == "convert") return RunConvert(args);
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

  const PhraseStandard* standard = nullptr;
  if (settings.convert) {
    standard = PhraseData::BuiltIn()->Find(*settings.convert);
    if (!standard) {
      std::string names;
      for (std::string_view n : PhraseData::Names()) names += (names.empty() ? "" : ", ") + std::string(n);
      return usage_error("unknown standard '" + *settings.convert + "' (one of " + names + ")");
    }
    settings.classical.traditional = false;  // the phrases decide, not the table
  }
  if (settings.classical.line_columns && !settings.per_column_set) {
    settings.classical.height_from_lines = true;  // a poem: one column a line, none wrapped
  }
  // Arguments are UTF-8 whatever the encoding of the input. In UTF-8 they are coded with the
  // input, whose characters outside GBK they may share; in GBK, they are turned into it.
  Utf8Cells cells;
  const auto why = [](Utf8Cells::Coded coded) -> std::string {
    switch (coded.status) {
      case Utf8Cells::Status::kOk:
        break;
      case Utf8Cells::Status::kInvalidUtf8:
        return "invalid UTF-8 at byte offset " + std::to_string(coded.at);
      case Utf8Cells::Status::kTooManyCharacters:
        return "more than " + std::to_string(Utf8Cells::Capacity()) +
               " different characters outside GBK";
      case Utf8Cells::Status::kTooLong:
        return "coded in cells (CR LF line ends, two bytes a character) it would be " +
               std::to_string(coded.length) + " bytes, larger than " +
               std::to_string(kMaxTextLength);
    }
    return "";
  };
  std::string error;
  for (auto [text, what] :
       {std::pair{&settings.per_column, "--per-column"}, std::pair{&settings.marker, "--marker"},
        std::pair{&settings.classical.separator, "--separator"}}) {
    std::string coded;
    if (settings.utf8) {
      const Utf8Cells::Coded c = cells.Encode(*text, Utf8Cells::Mode::kWhole, coded);
      if (c.status != Utf8Cells::Status::kOk) return usage_error(std::string(what) + ": " + why(c));
    } else if (!Utf8ToGbk(*text, coded, error)) {
      return usage_error(std::string(what) + ": " + error);
    }
    *text = std::move(coded);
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

  std::string coded;
  if (settings.utf8) {
    g_doing = "reading the input's characters";
    std::string_view text = raw.view();
    const bool keep = command->keeps_other_bytes;
    const std::size_t bom = !keep && text.substr(0, kBom.size()) == kBom ? kBom.size() : 0;
    text.remove_prefix(bom);
    std::string converted;  // invalid text is left to the coder, which names the place
    if (standard && FindInvalidUtf8(text) == std::string_view::npos) {
      g_doing = "converting the input";
      converted = ConvertPhrases(*standard, text);
      text = converted;
    }
    Utf8Cells::Coded c =
        cells.Encode(text, command->cells, coded,
                     keep ? Utf8Cells::LineEnds::kKept : Utf8Cells::LineEnds::kBreaks);
    if (c.status == Utf8Cells::Status::kInvalidUtf8) c.at += bom;
    if (c.status != Utf8Cells::Status::kOk) {
      Say("the input: " + why(c));
      return kFailed;
    }
    raw.Release();  // the UTF-8 is no longer needed: give its memory back
  }
  if (standard && !settings.utf8) {
    g_doing = "converting the input";
    coded = ConvertPhrasesCp936(*standard, raw.view());
    raw.Release();
  }
  g_doing = "making the result";
  Outcome outcome =
      command->run(settings, settings.utf8 || standard ? TextView(coded) : raw.view());
  std::string().swap(coded);
  raw.Release();
  if (!outcome.text) {
    Say("no result: " + outcome.reason);
    return kNoResult;
  }
  if (!settings.utf8) return Write(*outcome.text);

  g_doing = "turning the result into UTF-8";
  // Kept line ends are coded "\r\n" and "\n" as they came.
  MaybeText utf8 = cells.Decode(*outcome.text, command->keeps_other_bytes ? "\r\n" : kLineEnd);
  outcome.text.reset();
  if (!utf8) {
    Say("no result: " + Checked(std::nullopt).reason + " in UTF-8");
    return kNoResult;
  }
  const std::string& out = *utf8;
  // A generator's result that does not end its last line gets a line end (written apart: no copy
  // of it).
  const bool unended = !command->keeps_other_bytes && !out.empty() && out.back() != '\n';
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
