// The `quillora` command: one generator of the engine over a file or standard input. A run goes
// in four steps: parse the arguments, code their texts, read and code the input, emit the result.
#include <algorithm>
#include <cctype>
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
#include "quillora/kernels.h"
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
  const PhraseStandard* standard = nullptr;  // --convert: converts the input first
};

struct Option {
  std::string_view short_name{};  // "" when there is none
  std::string_view long_name{};
  bool takes_value = false;
  std::string_view help{};
  // Sets the option; a reason when its value cannot be taken.
  std::function<std::optional<std::string>(Settings&, std::string_view)> set{};
};

struct Command {
  std::string_view name{};
  std::string_view summary{};
  std::vector<Option> options{};
  // How UTF-8 input becomes cells: printable ASCII kept for the generators that widen it.
  Utf8Cells::Mode cells = Utf8Cells::Mode::kText;
  // Runs on GBK input (or UTF-8 coded for the engine); the settings' texts are coded alike.
  std::function<MaybeText(const Settings&, TextView)> run{};
  // A conversion keeps every byte it does not convert: a UTF-8 byte-order mark, each line end as
  // it came, and no line end added at the end. The generators write the platform's line ends.
  bool keeps_other_bytes = false;
};

MaybeText RunSlant(const Settings& s, TextView input) { return SlantedText(input, s.slanted); }

MaybeText RunClassical(const Settings& s, TextView input) {
  return ClassicalLayout(input, s.per_column, s.classical);
}

MaybeText RunDecorate(const Settings& s, TextView input) { return DecorateText(input, s.marker); }

MaybeText RunTraditional(const Settings&, TextView input) { return ToTraditional(input); }

// Why there is no result, in words; a count below 1 is named as it was given and as read.
std::string WhyNoResult(NoResult why, const Settings& s) {
  switch (why) {
    case NoResult::kCountBelowOne:
      return "the per-column count " + std::to_string(ToInteger(s.per_column)) + " is below 1";
    case NoResult::kCountWrapsAround:
      return "the per-column count '" + s.per_column_given + "' wraps around to " +
             std::to_string(ToInteger(s.per_column)) + " in 32 bits, below 1";
    default:
      return std::string(NoResultMessage(why));
  }
}

// The names --encoding takes, in any case: UTF-8's, and code page 936's (GB2312 is a subset of
// it, and its name stands for it as in Windows' own list).
constexpr std::string_view kUtf8Names[] = {"utf-8", "utf8"};
constexpr std::string_view kGbkNames[] = {"gbk", "cp936", "ms936", "windows-936", "gb2312"};

std::string Lower(std::string_view s) {
  std::string lower(s);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::optional<std::string> SetEncoding(Settings& s, std::string_view name) {
  const std::string lower = Lower(name);
  const auto among = [&lower](const auto& names) {
    return std::find(std::begin(names), std::end(names), lower) != std::end(names);
  };
  if (!among(kUtf8Names) && !among(kGbkNames)) {
    return "unknown encoding '" + std::string(name) + "' (utf-8 or gbk)";
  }
  s.utf8 = among(kUtf8Names);
  return std::nullopt;
}

const Option kEncodingOption{
    .long_name = "--encoding",
    .takes_value = true,
    .help = "utf-8 (the default) or gbk (also cp936, gb2312): GBK bytes in and out, as they are",
    .set = SetEncoding};

// An option that is a flag: sets a field of the settings.
template <class Set>
std::function<std::optional<std::string>(Settings&, std::string_view)> Flag(Set set) {
  return [set](Settings& s, std::string_view) -> std::optional<std::string> {
    set(s);
    return std::nullopt;
  };
}

// An option that takes a text.
template <class Set>
std::function<std::optional<std::string>(Settings&, std::string_view)> Value(Set set) {
  return [set](Settings& s, std::string_view v) -> std::optional<std::string> {
    set(s, v);
    return std::nullopt;
  };
}

// --convert NAME: the text converted by a phrase standard first, then laid out without the
// one-to-one table (the law: `convert -c NAME | classical --no-traditional` gives the same).
std::optional<std::string> SetStandard(Settings& s, std::string_view name) {
  s.standard = PhraseData::BuiltIn()->Find(name);
  if (!s.standard) return "unknown standard '" + std::string(name) + "' (one of " + StandardNames() + ")";
  s.classical.traditional = false;
  return std::nullopt;
}

const Option kConvertOption{.long_name = "--convert",
                            .takes_value = true,
                            .help = "convert by a phrase standard first (quillora convert --help)",
                            .set = SetStandard};

const std::vector<Option> kClassicalOptions = {
    kConvertOption,
    {.short_name = "-n",
     .long_name = "--per-column",
     .takes_value = true,
     .help = "characters per column (default 5; \"３０列\" reads as 30)",
     .set = Value([](Settings& s, std::string_view v) {
       s.per_column = s.per_column_given = v;
       s.per_column_set = true;
     })},
    {.long_name = "--no-traditional",
     .help = "keep simplified characters",
     .set = Flag([](Settings& s) { s.classical.traditional = false; })},
    {.long_name = "--remove-spaces",
     .help = "delete every space first",
     .set = Flag([](Settings& s) { s.classical.remove_spaces = true; })},
    {.long_name = "--half-width",
     .help = "turn full-width forms back into ASCII at the end",
     .set = Flag([](Settings& s) { s.classical.full_width = false; })},
    {.long_name = "--full-width-blanks",
     .help = "pad with ideographic spaces, which keep their width in every font",
     .set = Flag([](Settings& s) { s.classical.full_width_blanks = true; })},
    {.long_name = "--vertical-punctuation",
     .help = "brackets, quotation marks and dashes in their vertical forms",
     .set = Flag([](Settings& s) { s.classical.vertical_punctuation = true; })},
    {.long_name = "--line-columns",
     .help = "each input line a column of its own (no -n: as tall as the longest line)",
     .set = Flag([](Settings& s) { s.classical.line_columns = true; })},
    {.long_name = "--left-to-right",
     .help = "the first column at the left",
     .set = Flag([](Settings& s) { s.classical.left_to_right = true; })},
    {.long_name = "--separator",
     .takes_value = true,
     .help = "TEXT between neighbouring columns",
     .set = Value([](Settings& s, std::string_view v) { s.classical.separator = v; })},
    {.long_name = "--chat",
     .help = "for chats and forums: --full-width-blanks --vertical-punctuation --line-columns",
     .set = Flag([](Settings& s) {
       s.classical.full_width_blanks = s.classical.vertical_punctuation = s.classical.line_columns =
           true;
     })},
};

// The subcommands: a new one is a row here and its own function.
const std::vector<Command>& Commands() {
  using Mode = Utf8Cells::Mode;
  static const std::vector<Command> commands = {
      {.name = "slant",
       .summary = "every character on a line of its own, each two spaces further in",
       .options = {kConvertOption,
                   {.long_name = "--full-width-blanks",
                    .help = "indent with ideographic spaces, which keep their width in every font",
                    .set = Flag([](Settings& s) { s.slanted.full_width_blanks = true; })},
                   {.long_name = "--chat",
                    .help = "for pasting into chats and forums: --full-width-blanks",
                    .set = Flag([](Settings& s) { s.slanted.full_width_blanks = true; })}},
       .cells = Mode::kText,
       .run = RunSlant},
      {.name = "classical",
       .summary = "columns of N characters set right to left, read top to bottom",
       .options = kClassicalOptions,
       .cells = Mode::kText,
       .run = RunClassical},
      {.name = "decorate",
       .summary = "a marker before every character and at the end of every line",
       .options = {{.short_name = "-m",
                    .long_name = "--marker",
                    .takes_value = true,
                    .help = "the marker (default \xE2\x86\x91; \xC2\xA4 or any text)",
                    .set = Value([](Settings& s, std::string_view v) { s.marker = v; })}},
       .cells = Mode::kCells,
       .run = RunDecorate},
      {.name = "traditional",
       .summary = "simplified characters to traditional ones",
       .cells = Mode::kText,
       .run = RunTraditional,
       .keeps_other_bytes = true},
  };
  return commands;
}

// ---- Help ---------------------------------------------------------------------------------

constexpr std::size_t kHelpWidth = 80;  // bytes, which are never fewer than the columns shown
constexpr std::size_t kHelpIndent = 29;

// A line formatted like printf into a string.
template <class... Args>
std::string Format(const char* format, Args... args) {
  char buf[512];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

// One row of the options' table: the names, then the help, wrapped at spaces to kHelpWidth.
void AddHelpRow(std::string& h, const std::string& names, std::string_view help) {
  std::string line = Format("  %-26s ", names.c_str());
  while (help.size() > kHelpWidth - line.size()) {
    const std::size_t cut = help.rfind(' ', kHelpWidth - line.size());
    if (cut == std::string_view::npos || cut == 0) break;
    h += line + std::string(help.substr(0, cut)) + "\n";
    help.remove_prefix(cut + 1);
    line.assign(kHelpIndent, ' ');
  }
  h += line + std::string(help) + "\n";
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
       "Exit status: 0 result written, 1 input or output error, 2 usage error,\n"
       "3 no result.\n";
  return u;
}

std::string CommandHelp(const Command& c) {
  std::string h = Format("usage: quillora %s [OPTIONS] [FILE]\n\n%s.\n\noptions:\n",
                         std::string(c.name).c_str(), std::string(c.summary).c_str());
  const auto row = [&h](const Option& o) {
    std::string names = o.short_name.empty() ? "    " : std::string(o.short_name) + ", ";
    names += o.long_name;
    if (o.takes_value) {
      names += o.long_name == kEncodingOption.long_name ? " ENC"
               : o.long_name == kConvertOption.long_name ? " NAME"
                                                          : " TEXT";
    }
    AddHelpRow(h, names, o.help);
  };
  for (const Option& o : c.options) row(o);
  row(kEncodingOption);
  AddHelpRow(h, "-h, --help", "show this help");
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

// ---- The four steps -------------------------------------------------------------------------

// One run of the command, as its steps fill it in.
struct Invocation {
  const Command* command = nullptr;
  Settings settings;
  // Arguments are UTF-8 whatever the encoding of the input. In UTF-8 they are coded with the
  // input, whose characters outside GBK they may share; in GBK, they are turned into it.
  Utf8Cells cells;
  ByteBuffer raw;     // the input as read
  std::string coded;  // in UTF-8, the input in cells
};

// A step's end: nullopt to go on, else the exit status to end with.
using Done = std::optional<int>;

Done UsageError(const Invocation& in, const std::string& what) {
  Say(what + " (try 'quillora " + std::string(in.command->name) + " --help')");
  return kUsage;
}

const Option* FindOption(const Command& c, std::string_view name) {
  if (name == kEncodingOption.long_name) return &kEncodingOption;
  for (const Option& o : c.options) {
    if (name == o.long_name || (!o.short_name.empty() && name == o.short_name)) return &o;
  }
  return nullptr;
}

// Splits an option argument into its name and the value given with it: "--name=value", or a
// short option's value attached as POSIX allows ("-n3", "-m¤").
std::pair<std::string, std::optional<std::string>> SplitOption(const Command& c,
                                                               const std::string& arg) {
  if (arg.rfind("--", 0) == 0) {
    const std::size_t eq = arg.find('=');
    if (eq == std::string::npos) return {arg, std::nullopt};
    return {arg.substr(0, eq), arg.substr(eq + 1)};
  }
  const Option* o = arg.size() > 2 ? FindOption(c, arg.substr(0, 2)) : nullptr;
  if (o && o->takes_value) return {arg.substr(0, 2), arg.substr(2)};
  return {arg, std::nullopt};
}

// Takes the option at args[i] (and its value, which may be the next argument).
Done TakeOption(Invocation& in, const std::vector<std::string>& args, std::size_t& i) {
  auto [name, value] = SplitOption(*in.command, args[i]);
  const Option* option = FindOption(*in.command, name);
  if (!option) return UsageError(in, "unknown option '" + name + "'");
  if (option->takes_value && !value) {
    if (i + 1 >= args.size()) return UsageError(in, "option '" + name + "' needs a value");
    value = args[++i];
  }
  if (!option->takes_value && value) return UsageError(in, "option '" + name + "' takes no value");
  if (auto refused = option->set(in.settings, value.value_or(""))) return UsageError(in, *refused);
  return std::nullopt;
}

// Step 1: the command, its options and its FILE; --help and --version end here.
Done Parse(const std::vector<std::string>& args, Invocation& in) {
  if (args.empty()) {
    Say("no command given");
    std::fputs(Usage().c_str(), stderr);
    return kUsage;
  }
  if (args[0] == "--help" || args[0] == "-h") return Write(Usage());
  if (args[0] == "--version") return Write("quillora " + std::string(kVersion) + "\n");
  for (const Command& c : Commands()) {
    if (c.name == args[0]) in.command = &c;
  }
  if (!in.command) {
    Say("unknown command '" + args[0] + "' (try 'quillora --help')");
    return kUsage;
  }
  bool only_files = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (only_files || a == "-" || a.empty() || a[0] != '-') {
      if (in.settings.file) return UsageError(in, "more than one FILE");
      in.settings.file = a;
    } else if (a == "--") {
      only_files = true;
    } else if (a == "-h" || a == "--help") {
      return Write(CommandHelp(*in.command));
    } else if (Done done = TakeOption(in, args, i)) {
      return done;
    }
  }
  if (in.settings.classical.line_columns && !in.settings.per_column_set) {
    in.settings.classical.height_from_lines = true;  // a poem: one column a line, none wrapped
  }
  return std::nullopt;
}

// Why coding UTF-8 into cells failed, in words.
std::string Why(Utf8Cells::Coded coded) {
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
             std::to_string(coded.length) + " bytes, larger than " + std::to_string(kMaxTextLength);
  }
  return "";
}

// Step 2: the texts of the options coded like the input will be.
Done CodeArguments(Invocation& in) {
  Settings& s = in.settings;
  std::string error;
  for (auto [text, what] :
       {std::pair{&s.per_column, "--per-column"}, std::pair{&s.marker, "--marker"},
        std::pair{&s.classical.separator, "--separator"}}) {
    std::string coded;
    if (s.utf8) {
      const Utf8Cells::Coded c = in.cells.Encode(*text, Utf8Cells::Mode::kWhole, coded);
      if (c.status != Utf8Cells::Status::kOk)
        return UsageError(in, std::string(what) + ": " + Why(c));
    } else if (!Utf8ToGbk(*text, coded, error)) {
      return UsageError(in, std::string(what) + ": " + error);
    }
    *text = std::move(coded);
  }
  return std::nullopt;
}

// The input as the messages name it.
std::string Source(const Settings& s) {
  return !s.file || *s.file == "-" ? "standard input" : "'" + *s.file + "'";
}

// In UTF-8, the input read is coded into cells (a BOM dropped); it fails with its name.
Done CodeInput(Invocation& in) {
  g_doing = "reading the input's characters";
  std::string_view text = in.raw.view();
  const bool keep = in.command->keeps_other_bytes;
  const std::size_t bom = !keep && text.substr(0, kBom.size()) == kBom ? kBom.size() : 0;
  text.remove_prefix(bom);
  std::string converted;  // invalid text is left to the coder, which names the place
  if (in.settings.standard && FindInvalidUtf8(text) == std::string_view::npos) {
    g_doing = "converting the input";
    converted = ConvertPhrases(*in.settings.standard, text);
    text = converted;
  }
  Utf8Cells::Coded c =
      in.cells.Encode(text, in.command->cells, in.coded,
                      keep ? Utf8Cells::LineEnds::kKept : Utf8Cells::LineEnds::kBreaks);
  if (c.status == Utf8Cells::Status::kOk) {
    in.raw.Release();  // the UTF-8 is no longer needed: give its memory back
    return std::nullopt;
  }
  if (c.status == Utf8Cells::Status::kInvalidUtf8) c.at += bom;
  // Bytes that read as GBK, with no BOM to say they were meant as UTF-8, most likely are.
  const bool gbk = c.status == Utf8Cells::Status::kInvalidUtf8 && !bom && IsGbk(text);
  Say(Source(in.settings) + ": " + Why(c) +
      (gbk ? "; this looks like GBK: try --encoding gbk" : ""));
  return kFailed;
}

// Step 3: the input read whole, and in UTF-8 coded into cells. Lengths are 32-bit: so is the
// input, whatever its encoding.
Done ReadAndCodeInput(Invocation& in) {
  const std::size_t limit = static_cast<std::size_t>(kMaxTextLength);
  g_doing = "reading the input";
  const ReadOutcome read = ReadInput(in.settings.file, limit, in.raw);
  const std::string source = Source(in.settings);
  switch (read.status) {
    case ReadOutcome::Status::kOk:
      break;
    case ReadOutcome::Status::kCannotRead:
      Say("cannot read " + source + ": " + read.reason);
      return kFailed;
    case ReadOutcome::Status::kTooLarge:
      Say(source + " is larger than " + std::to_string(limit) + " bytes");
      return kFailed;
    case ReadOutcome::Status::kZeroByte:
      Say(source + " holds a zero byte at byte offset " + std::to_string(read.zero_at));
      return kFailed;
  }
  if (in.settings.utf8) return CodeInput(in);
  if (in.settings.standard) {  // GBK converted: the generator takes it from `coded`
    g_doing = "converting the input";
    in.coded = ConvertPhrasesCp936(*in.settings.standard, in.raw.view());
    in.raw.Release();
  }
  return std::nullopt;
}

// Step 4: the generator's result written out, in UTF-8 turned back from cells.
int Emit(Invocation& in) {
  g_doing = "making the result";
  const bool utf8 = in.settings.utf8;
  const bool coded = utf8 || in.settings.standard;
  MaybeText result = in.command->run(in.settings, coded ? TextView(in.coded) : in.raw.view());
  std::string().swap(in.coded);
  in.raw.Release();
  if (!result) {
    Say("no result: " + WhyNoResult(result.why(), in.settings));
    return kNoResult;
  }
  if (!utf8) return Write(*result);

  g_doing = "turning the result into UTF-8";
  // Kept line ends are coded "\r\n" and "\n" as they came.
  MaybeText decoded = in.cells.Decode(*result, in.command->keeps_other_bytes ? "\r\n" : kLineEnd);
  result.reset();
  if (!decoded) {
    Say("no result: " + WhyNoResult(decoded.why(), in.settings) + " in UTF-8");
    return kNoResult;
  }
  const std::string& out = *decoded;
  // A generator's result that does not end its last line gets a line end (written apart: no copy
  // of it).
  const bool unended = !in.command->keeps_other_bytes && !out.empty() && out.back() != '\n';
  const int status = Write(out);
  return status == kOk && unended ? Write(kLineEnd) : status;
}

int Run(const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "convert") return RunConvert(args);  // a filter of its own
  Invocation in;
  if (Done done = Parse(args, in)) return *done;
  // A QUILLORA_KERNEL the engine refuses is told before the engine's first use, as the window
  // does.
  if (const std::string refused = KernelEnvironmentError(); !refused.empty()) {
    Say(refused);
    return kUsage;
  }
  if (Done done = CodeArguments(in)) return *done;
  if (Done done = ReadAndCodeInput(in)) return *done;
  return Emit(in);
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
