// The command's contract, by running the built binary.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "quillora/convert.h"
#include "quillora/cp936.h"
#include "support/bytes.h"

namespace {

using quillora::test::Hex;

struct Outcome {
  int status = -1;
  std::string out, err;
};

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "quillora-cli-" + name;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Runs `quillora ARGS` with `input` on standard input and standard output to `out_path` (a
// file of its own when empty).
Outcome Quillora(const std::string& args, const std::string& input = "",
                 const std::string& out_path = "") {
  static int serial = 0;
  const std::string base = TempPath(std::to_string(::getpid()) + "-" + std::to_string(serial++));
  WriteFile(base + ".in", input);
  const std::string cmd = std::string("'") + QUILLORA_BIN + "' " + args + " <'" + base + ".in' >'" +
                          (out_path.empty() ? base + ".out" : out_path) + "' 2>'" + base + ".err'";
  const int raw = std::system(cmd.c_str());
  Outcome r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadFile(base + ".out");
  r.err = ReadFile(base + ".err");
  for (const char* ext : {".in", ".out", ".err"}) std::remove((base + ext).c_str());
  return r;
}

// Runs a shell line in which "$Q" is the command, capturing its standard output and error; the
// status is the line's, so the command is best last in it.
Outcome Shell(const std::string& line) {
  static int serial = 0;
  const std::string base = TempPath(std::to_string(::getpid()) + "-sh" + std::to_string(serial++));
  const std::string cmd = std::string("Q='") + QUILLORA_BIN + "'; { " + line + "; } >'" + base +
                          ".out' 2>'" + base + ".err'";
  const int raw = std::system(cmd.c_str());
  Outcome r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadFile(base + ".out");
  r.err = ReadFile(base + ".err");
  for (const char* ext : {".out", ".err"}) std::remove((base + ext).c_str());
  return r;
}

// The address-space limits below leave no room for a sanitizer's shadow memory.
#ifdef QUILLORA_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(CliTest, SlantInUtf8) {
  const Outcome r = Quillora("slant", "中文");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "中\n  文\n");
  EXPECT_EQ(r.err, "");
}

TEST(CliTest, SlantInGbkPassesBytesExactly) {
  const Outcome r = Quillora("slant --encoding gbk", "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Hex(r.out), Hex("\xD6\xD0\r\n  \xCE\xC4"));  // no line end added, CR LF kept
}

TEST(CliTest, Utf8InputIsNormalised) {
  struct Case {
    const char* input;
    const char* output;
  } cases[] = {
      {"\xEF\xBB\xBF中", "中\n"},  // a BOM is dropped
      {"中\n文", "中\n  文\n"},    // LF is a line end, removed like CR LF
      {"中\r\n文\r\n", "中\n  文\n"},
      {"\n", ""},  // an empty result is written as nothing
  };
  for (const Case& c : cases) {
    const Outcome r = Quillora("slant", c.input);
    EXPECT_EQ(r.status, 0) << c.input;
    EXPECT_EQ(Hex(r.out), Hex(c.output)) << c.input;
  }
}

TEST(CliTest, BadInputIsAnErrorWithNothingOnStandardOutput) {
  struct Case {
    std::string args, input;
    int status;
    std::string message;
  } cases[] = {
      {"slant --encoding gbk --separator x", "x", 2, "unknown option '--separator'"},
      {R"x(classical --separator "$(printf 'a\377')")x", "x", 2,
       "--separator: invalid UTF-8 at byte offset 1"},
      {"slant", "ab\xC3", 1, "invalid UTF-8 at byte offset 2"},
      {"slant", "\xC0\xAF", 1, "invalid UTF-8 at byte offset 0"},            // overlong
      {"slant", "ab\xF0\x80\x80\x80", 1, "invalid UTF-8 at byte offset 2"},  // overlong, 4 bytes
      {"slant", "\xF4\x90\x80\x80", 1, "invalid UTF-8 at byte offset 0"},    // above U+10FFFF
      {"slant", "\xE4\xB8z", 1, "invalid UTF-8 at byte offset 0"},           // truncated inside
      {"slant", "\xEF\xBB\xBF\xFF", 1, "invalid UTF-8 at byte offset 3"},    // after a BOM
      {"slant", "a\xED\xA0\x80", 1, "invalid UTF-8 at byte offset 1"},       // surrogate
      {"slant", std::string("a\0b", 3), 1, "zero byte at byte offset 1"},
      {"slant --encoding gbk", std::string("\xD6\xD0\0", 3), 1, "zero byte at byte offset 2"},
      {"slant", "", 3, "no result: the input is empty"},
      {"slant /dev/zero", "", 1, "zero byte at byte offset 0"},  // found in the first block
      {"slant /nonexistent/file", "", 1, "cannot read '/nonexistent/file': No such file"},
      {"slant /", "", 1, "cannot read '/'"},
      {"slant --bogus", "x", 2, "unknown option '--bogus'"},
      {"slant -n3", "x", 2, "unknown option '-n3'"},  // slant has no -n to take the 3
      {"decorate -x¤", "x", 2, "unknown option '-x¤'"},
      {"decorate --full-width-blanks=1", "x", 2, "unknown option '--full-width-blanks'"},
      {"slant --full-width-blanks=1", "x", 2, "option '--full-width-blanks' takes no value"},
      {"slant --encoding latin1", "x", 2, "unknown encoding 'latin1'"},
      {"slant --encoding", "x", 2, "option '--encoding' needs a value"},
      {"slant a b", "x", 2, "more than one FILE"},
      {"frobnicate", "x", 2, "unknown command 'frobnicate'"},
      {"", "x", 2, "no command given"},
  };
  for (const Case& c : cases) {
    const Outcome r = Quillora(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << c.args << " / " << Hex(c.input) << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    EXPECT_EQ(r.err.rfind("quillora: ", 0), 0u) << c.args << ": " << r.err;
  }
}

// Input errors name the input; invalid UTF-8 that reads as GBK says so.
TEST(CliTest, InputErrorsNameTheInput) {
  const std::string gbk = "\xD6\xD0\xCE\xC4";  // 中文 in GBK
  const std::string path = TempPath("gbk.txt");
  WriteFile(path, gbk);
  const std::string hint = "; this looks like GBK: try --encoding gbk\n";
  struct Case {
    std::string args, input, message;
  } cases[] = {
      {"slant '" + path + "'", "",
       "quillora: '" + path + "': invalid UTF-8 at byte offset 0" + hint},
      {"slant", gbk, "quillora: standard input: invalid UTF-8 at byte offset 0" + hint},
      {"slant -", "a" + gbk + "\x80",
       "quillora: standard input: invalid UTF-8 at byte offset 1" + hint},
      {"slant", "\xFF", "quillora: standard input: invalid UTF-8 at byte offset 0\n"},
      {"slant", gbk + "\xD6", "quillora: standard input: invalid UTF-8 at byte offset 0\n"},
      {"slant", "\xEF\xBB\xBF" + gbk, "quillora: standard input: invalid UTF-8 at byte offset 3\n"},
      {"slant", std::string("a\0", 2),
       "quillora: standard input holds a zero byte at byte offset 1\n"},
  };
  for (const Case& c : cases) {
    const Outcome r = Quillora(c.args, c.input);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_EQ(r.err, c.message) << c.args;
  }
  std::remove(path.c_str());
}

// A QUILLORA_KERNEL the engine refuses is a usage error told before anything is read.
TEST(CliTest, ABadKernelIsRefusedAtTheStart) {
  const Outcome r = Shell("printf x | QUILLORA_KERNEL=bogus \"$Q\" slant");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("quillora: QUILLORA_KERNEL=bogus: no such kernel (there are scalar", 0), 0u)
      << r.err;
}

std::string BlankRows(int n) {
  std::string s;
  while (n-- > 0) s += "  \n";
  return s;
}

TEST(CliTest, Generators) {
  struct Case {
    std::string args, input, output;
  } cases[] = {
      {"traditional", "后来他说：“这里的面很好吃。”", "後來他說：『這裡的面很好吃。』"},
      {"traditional --encoding gbk", "\xB9\xFA\xB9", "\x87\xF8\xB9"},
      {"classical -n 3 --no-traditional", "一二三四五六七", "七四一\n  五二\n  六三\n"},
      {"classical --per-column=3 --no-traditional", "一二三四五六七", "七四一\n  五二\n  六三\n"},
      {"classical -n3 --no-traditional", "一二三四五六七", "七四一\n  五二\n  六三\n"},
      {"classical --no-traditional -n３", "一二三四五六七", "七四一\n  五二\n  六三\n"},
      {"classical -n ３０列", "国", "國\n" + BlankRows(29)},
      {"classical", "国", "國\n" + BlankRows(4)},  // 5 per column, traditional on
      {"classical -n 2 --no-traditional --half-width", "ab c", "   a\n  cb\n"},
      {"classical -n 1 --remove-spaces --no-traditional", "a b", "  ｂａ\n"},
      {"decorate", "中文", "↑中↑文↑\n"},
      {"decorate -m ¤", "中文\n", "¤中¤文¤\n"},
      {"decorate -m¤", "中文\n", "¤中¤文¤\n"},
      {"decorate -m'<>'", "中", "<>中<>\n"},
      {"slant --encoding UTF8", "中文", "中\n  文\n"},
      {"slant --encoding Utf-8", "中文", "中\n  文\n"},
      {"traditional --encoding cp936", "\xB9\xFA", "\x87\xF8"},
      {"traditional --encoding=GB2312", "\xB9\xFA", "\x87\xF8"},
      {"traditional --encoding GBK", "\xB9\xFA", "\x87\xF8"},
      {"decorate --marker '<>'", "中文\n\n", "<>中<>文<>\n<>\n"},
      {"decorate", "", ""},  // an empty input has an empty result here, unlike slant
      {"traditional", "", ""},
  };
  for (const Case& c : cases) {
    const Outcome r = Quillora(c.args, c.input);
    EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
    EXPECT_EQ(r.out, c.output) << c.args;
  }
}

// `traditional` changes characters and nothing else, in either encoding: line ends stay as they
// came (CR LF, LF, a lone CR), none is added at the end, and a UTF-8 byte-order mark is kept.
TEST(CliTest, TraditionalKeepsEveryByteItDoesNotConvert) {
  struct Case {
    std::string input, output;
  } cases[] = {
      {"好\r\n后", "好\r\n後"},
      {"好\n后\n", "好\n後\n"},
      {"后\r来\r", "後\r來\r"},
      {"\r\n\n后\n\r\n", "\r\n\n後\n\r\n"},
      {"\xEF\xBB\xBF后来", "\xEF\xBB\xBF後來"},
  };
  for (const Case& c : cases) {
    const Outcome utf8 = Quillora("traditional", c.input);
    EXPECT_EQ(utf8.status, 0) << utf8.err;
    EXPECT_EQ(Hex(utf8.out), Hex(c.output)) << Hex(c.input);
    if (c.input.rfind("\xEF\xBB\xBF", 0) == 0) continue;  // GBK has no byte-order mark
    const std::string gbk_in = quillora::Utf8ToCp936(c.input).text;
    const Outcome gbk = Quillora("traditional --encoding gbk", gbk_in);
    EXPECT_EQ(gbk.status, 0) << gbk.err;
    EXPECT_EQ(Hex(gbk.out), Hex(quillora::Utf8ToCp936(c.output).text)) << Hex(gbk_in);
  }
}

TEST(CliTest, NoResultExitsThreeWithAReason) {
  struct Case {
    std::string args, input, reason;
  } cases[] = {
      {"classical -n -2", "x", "the per-column count -2 is below 1"},
      {"classical -n-2", "x", "the per-column count -2 is below 1"},
      {"classical -n 2147483648", "x",
       "the per-column count '2147483648' wraps around to -2147483648 in 32 bits, below 1"},
      {"classical -n ４２９４９６７２９６", "x",
       "'４２９４９６７２９６' wraps around to 0 in 32 bits"},
      {"classical -n 0", "x", "per-column count is 0"},
      {"classical -n abc", "x", "per-column count is 0"},
      {"classical", "", "the input is empty"},
      {"classical -n 99999999999", "x", "larger than 2147483647 bytes"},
      {"decorate -m ''", "x", "the marker is empty"},
  };
  for (const Case& c : cases) {
    const Outcome r = Quillora(c.args, c.input);
    EXPECT_EQ(r.status, 3) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.args << ": " << r.err;
  }
  const Outcome bad = Quillora(R"x(decorate -m "$(printf '\377')")x", "x");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--marker: invalid UTF-8 at byte offset 0"), std::string::npos) << bad.err;
  const Outcome no_gbk = Quillora("decorate --encoding gbk -m 😀", "x");
  EXPECT_EQ(no_gbk.status, 2);
  EXPECT_NE(no_gbk.err.find("--marker: character U+1F600"), std::string::npos) << no_gbk.err;
}

// A result whose UTF-8 passes the limit though its cells do not: a marker of one long cluster
// (100,001 bytes) before each of 25,000 characters is 2,500,200,002 bytes. It is refused from its
// size, in memory bounded by the input's.
TEST(CliTest, ResultsPastTheLimitInUtf8AreNoResult) {
  std::string text;
  for (int k = 0; k < 25000; ++k) text += "中";
  const std::string path = TempPath("long-marker.txt");
  WriteFile(path, text);
  const std::string limit = kSanitized ? "" : "ulimit -v 262144; ";
  const Outcome r =
      Shell(limit + "\"$Q\" decorate -m \"$(printf 'e'; printf '\\314\\201%.0s' $(seq 50000))\" '" +
            path + "'");
  std::remove(path.c_str());
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(r.out.size(), 0u);
  EXPECT_EQ(r.err,
            "quillora: no result: the result would be larger than 2147483647 bytes in UTF-8\n");
}

TEST(CliTest, ReadsAFile) {
  const std::string path = TempPath("file.txt");
  WriteFile(path, "中文");
  const Outcome r = Quillora("slant '" + path + "'");
  std::remove(path.c_str());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "中\n  文\n");
}

TEST(CliTest, CellsAreCharactersInUtf8AndTwoBytesInGbk) {
  // In UTF-8 a tab is a cell of its own; in GBK it shifts the cells: the cell 09 D6 splits 中,
  // whose D0 is dropped, and the bytes pass exactly as they are.
  const Outcome utf8 = Quillora("slant", "\t中");
  EXPECT_EQ(utf8.status, 0);
  EXPECT_EQ(utf8.out, "\t\n  中\n");
  EXPECT_EQ(utf8.err, "");
  const Outcome gbk = Quillora("slant --encoding gbk", "\t\xD6\xD0");
  EXPECT_EQ(gbk.status, 0);
  EXPECT_EQ(Hex(gbk.out), "09 D6");
}

TEST(CliTest, HelpAndVersion) {
  for (const char* args : {"--help", "slant --help", "--version"}) {
    const Outcome r = Quillora(args);
    EXPECT_EQ(r.status, 0) << args;
    EXPECT_FALSE(r.out.empty()) << args;
  }
  EXPECT_EQ(Quillora("--version").out, "quillora 1.0.1.0\n");
  EXPECT_NE(Quillora("slant --help").out.find("--encoding"), std::string::npos);
  // Every help fits 80 columns; bytes, which are never fewer than the columns a line takes.
  for (const char* args :
       {"--help", "slant --help", "classical --help", "decorate --help", "traditional --help"}) {
    const std::string help = Quillora(args).out;
    for (std::size_t at = 0, end; at < help.size(); at = end + 1) {
      end = help.find('\n', at);
      EXPECT_LE(end - at, 80u) << args << ": " << help.substr(at, end - at);
    }
  }
}

TEST(CliTest, UnreadableFile) {
  const std::string path = TempPath("locked.txt");
  WriteFile(path, "x");
  ::chmod(path.c_str(), 0);
  // Root reads any file: drop to an unprivileged user for this one.
  const std::string as_user =
      ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  const std::string cmd =
      as_user + "'" + QUILLORA_BIN + "' slant '" + path + "' >/dev/null 2>'" + path + ".err'";
  const int raw = std::system(cmd.c_str());
  const std::string err = ReadFile(path + ".err");
  std::remove(path.c_str());
  std::remove((path + ".err").c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << err;
  EXPECT_NE(err.find("Permission denied"), std::string::npos) << err;
}

TEST(CliTest, AClosedPipeEndsQuietly) {
  const std::string in = TempPath("long.txt");
  WriteFile(in, std::string(3000, 'a'));  // a staircase of about 9 MB
  const std::string err = in + ".err";
  const std::string cmd = "bash -c \"'" + std::string(QUILLORA_BIN) + "' slant '" + in + "' 2>'" +
                          err + "' | head -c1 >/dev/null; exit \\${PIPESTATUS[0]}\"";
  const int raw = std::system(cmd.c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
  EXPECT_EQ(ReadFile(err), "");
  std::remove(in.c_str());
  std::remove(err.c_str());
}

TEST(CliTest, WriteErrorsAreFailures) {
  for (const char* args :
       {"slant", "slant --encoding gbk", "--help", "--version", "slant --help"}) {
    const Outcome full = Quillora(args, "中文", "/dev/full");
    EXPECT_EQ(full.status, 1) << args;
    EXPECT_NE(full.err.find("cannot write standard output: No space left on device"),
              std::string::npos)
        << args << ": " << full.err;
  }
}

// An input over 2^31 - 1 bytes is refused having read at most one byte more; a regular file
// from its size, unread (the sparse file here is all zero bytes, which a read would report).
TEST(CliTest, InputsPastTheLimitAreRefusedUnread) {
  const std::string sparse = TempPath("sparse");
  WriteFile(sparse, "");
  ASSERT_EQ(::truncate(sparse.c_str(), 3LL << 30), 0);
  const std::string limit = kSanitized ? "" : "ulimit -v 65536; ";
  const std::string lines[] = {"\"$Q\" slant '" + sparse + "'", "\"$Q\" slant <'" + sparse + "'",
                               "\"$Q\" decorate --encoding gbk '" + sparse + "'"};
  for (const std::string& line : lines) {
    const Outcome r = Shell(limit + line);
    EXPECT_EQ(r.status, 1) << line;
    EXPECT_EQ(r.out, "");
    const std::string source =
        line.find('<') != std::string::npos ? "standard input" : "'" + sparse + "'";
    EXPECT_EQ(r.err, "quillora: " + source + " is larger than 2147483647 bytes\n") << line;
  }
  std::remove(sparse.c_str());
}

// Streams whose size is not known up front: the read stops one byte past the limit, in memory
// bounded by what it read (the old reader doubled its buffer and aborted here); the CR LF form
// of a UTF-8 input is measured before it is made.
TEST(CliTest, LongStreamsAreRefusedInBoundedMemory) {
  if (kSanitized) GTEST_SKIP() << "needs an address-space limit";
  struct Case {
    std::string line, message;
  } cases[] = {
      {"yes 中文 | \"$Q\" traditional",
       "quillora: standard input is larger than 2147483647 bytes\n"},
      {"yes '' | head -c 1073741824 | \"$Q\" slant",
       "quillora: standard input: coded in cells (CR LF line ends, two bytes a character) it would "
       "be "
       "2147483648 bytes, larger than 2147483647\n"},
  };
  for (const Case& c : cases) {
    const Outcome r = Shell("ulimit -v 2400000; " + c.line);
    EXPECT_EQ(r.status, 1) << c.line;
    EXPECT_EQ(r.out.size(), 0u) << c.line;
    EXPECT_EQ(r.err, c.message) << c.line;
  }
}

// A failed allocation at any stage is one line and exit 1, with nothing on standard output.
TEST(CliTest, OutOfMemoryIsOneLine) {
  if (kSanitized) GTEST_SKIP() << "needs an address-space limit";
  const std::string chinese = "yes 中文中文中文中文中文中文中文中文 | head -n ";
  const std::string lines[] = {
      chinese + "2000000 | \"$Q\" decorate",                 // the result's UTF-8 form
      chinese + "2000000 | \"$Q\" decorate --encoding gbk",  // the result
      chinese + "4000000 | \"$Q\" classical",                // the input's GBK form
      chinese + "6000000 | \"$Q\" traditional",              // the input itself
      "printf '%46000s' | \"$Q\" slant",                     // a result of 2 GiB
  };
  for (const std::string& line : lines) {
    const Outcome r = Shell("ulimit -v 262144; " + line);
    EXPECT_EQ(r.status, 1) << line;
    EXPECT_EQ(r.out.size(), 0u) << line;
    EXPECT_EQ(r.err.rfind("quillora: out of memory while ", 0), 0u) << line << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << line << ": " << r.err;
  }
}

// `convert` is a filter: every byte it does not convert is kept, line ends as they came.
TEST(CliTest, ConvertKeepsWhatItDoesNotConvert) {
  const quillora::PhraseStandard& s2t = *quillora::PhraseData::BuiltIn()->Find("s2t");
  const std::string inputs[] = {
      "头发发财，干净干部，皇后，一只手表\n", "好\r\n后", "好\r后\r", "\n\n头发\n", "", "头发",
      "\xEF\xBB\xBF头发\r\n",  // a byte-order mark stays
  };
  for (const std::string& in : inputs) {
    const Outcome r = Quillora("convert -c s2t", in);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, quillora::ConvertPhrases(s2t, in)) << Hex(in);
  }
  EXPECT_EQ(Quillora("convert -c s2t", "头发发财，干净干部，皇后，一只手表\n").out,
            "頭髮發財，乾淨幹部，皇后，一隻手錶\n");
  EXPECT_EQ(Quillora("convert", "头发").out, "頭髮");  // s2t, as OpenCC's default
  for (const char* args : {"convert --config s2twp", "convert --config=s2twp.json", "convert -cs2twp"}) {
    EXPECT_EQ(Quillora(args, "鼠标").out, "滑鼠") << args;
  }
}

TEST(CliTest, ConvertRefusals) {
  const struct {
    const char* args;
    std::string input;
    int status;
    std::string out, err;
  } cases[] = {
      {"convert -c s2x", "头发", 2, "",
       "quillora: unknown standard 's2x' (one of s2t, t2s, s2tw, tw2s, s2twp, tw2sp, s2hk, hk2s, "
       "t2tw, tw2t, t2hk, hk2t, t2jp, jp2t)\n"},
      {"convert -c", "", 2, "",
       "quillora: option '-c' needs a value (try 'quillora convert --help')\n"},
      {"convert --bogus=1", "", 2, "", "quillora: unknown option '--bogus' (try 'quillora convert --help')\n"},
      // What comes before invalid bytes is converted and written; the place is named.
      {"convert", "头发\n干部\xFF后", 1, "頭髮\n幹部",
       "quillora: standard input: invalid UTF-8 at line 2, column 3 (byte offset 13)\n"},
      {"convert", "\xFF", 1, "",
       "quillora: standard input: invalid UTF-8 at line 1, column 1 (byte offset 0)\n"},
      {"convert", "\xD6\xD0\xCE\xC4", 1, "",  // 中文 in GBK
       "quillora: standard input: invalid UTF-8 at line 1, column 1 (byte offset 0); this looks "
       "like GBK: convert it to UTF-8 first (iconv -f gbk)\n"},
  };
  for (const auto& c : cases) {
    const Outcome r = Quillora(c.args, c.input);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
  }
  const Outcome missing = Quillora("convert /nonexistent/file");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "quillora: cannot read '/nonexistent/file': No such file or directory\n");
}

TEST(CliTest, ConvertAmbiguities) {
  const Outcome r = Quillora("convert -c s2t --ambiguities", "干部\n\"干\"");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "{\"line\":2,\"column\":2,\"offset\":8,\"source\":\"干\",\"chosen\":\"幹\","
            "\"candidates\":[\"幹\",\"乾\",\"干\"]}\n");
}

// A generator with --convert lays out what `convert` prints, without the table.
TEST(CliTest, GeneratorsConvertFirst) {
  std::mt19937 rng(11);
  const char* const pieces[] = {"头发", "发财", "干部", "干", "后", "皇后", "里面", "鼠标", "只",
                                "中", "a", " ", "\n", "\r\n", "（", "“"};
  const char* const options[] = {"", "-n 3", "--chat", "--line-columns --left-to-right",
                                 "--half-width --remove-spaces", "--separator '|' -n 2"};
  const char* const standards[] = {"s2t", "s2twp", "s2hk", "t2s"};
  for (int i = 0; i < 24; ++i) {
    std::string text;
    for (int n = std::uniform_int_distribution<int>(1, 20)(rng); n > 0; --n) {
      text += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(rng)];
    }
    const std::string standard = standards[i % std::size(standards)];
    const std::string option = options[i % std::size(options)];
    const std::string path = TempPath(std::to_string(::getpid()) + "-law.txt");
    WriteFile(path, text);
    const Outcome direct = Shell("\"$Q\" classical --convert " + standard + " " + option + " '" +
                                 path + "'");
    const Outcome piped = Shell("\"$Q\" convert -c " + standard + " '" + path +
                                "' | \"$Q\" classical --no-traditional " + option);
    EXPECT_EQ(direct.status, piped.status) << Hex(text) << " " << option;
    EXPECT_EQ(direct.out, piped.out) << Hex(text) << " " << option;
    const Outcome slant = Shell("\"$Q\" slant --convert " + standard + " '" + path + "'");
    const Outcome slant_piped =
        Shell("\"$Q\" convert -c " + standard + " '" + path + "' | \"$Q\" slant");
    EXPECT_EQ(slant.out, slant_piped.out) << Hex(text);
    std::remove(path.c_str());
  }
  const Outcome unknown = Quillora("classical --convert s2x", "头发");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
}

// Memory stays bounded whatever the input's size: 100 MB through a pipe in 100 MiB of address
// space, the program's own size and its tables included.
TEST(CliTest, ConvertStreamsInBoundedMemory) {
  if (kSanitized) GTEST_SKIP() << "needs an address-space limit";
  const Outcome r = Shell(
      "yes '头发发财，干净干部，皇后，一只手表' | head -n 2000000 | "
      "(ulimit -v 102400; \"$Q\" convert -c s2twp) | tail -n 1");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.substr(0, 6), "頭髮");
}

}  // namespace
