// pellux-sim run on bad input: key files that break in ways people's files do, options
// with bytes that must not reach a terminal raw, and output that cannot be written. Each
// gets exit status 2 (1 for output), one "pellux-sim: ..." line on stderr naming the file
// and line where there is one, and nothing on stdout. The plain cases of each message
// are in pellux-sim's own tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct SimRun {
  int status;
  std::string out, err;
};

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "/reliability_" + std::to_string(getpid()) + "_" + name;
}

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string WriteFile(const std::string& name, const std::string& text) {
  std::string path = TempPath(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

enum class Stdout { kFile, kFull, kClosed };

// Runs pellux-sim with args (no shell), stdout to a file, /dev/full or closed.
SimRun RunSim(const std::vector<std::string>& args, Stdout where = Stdout::kFile) {
  const std::string out = TempPath("out"), err = TempPath("err");
  std::vector<char*> argv{const_cast<char*>(PELLUX_SIM)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(e, 2);
    if (where == Stdout::kClosed) {
      close(1);
    } else {
      int o = open(where == Stdout::kFull ? "/dev/full" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(o, 1);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  SimRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, where == Stdout::kFile ? Slurp(out) : "", Slurp(err)};
  unlink(out.c_str());
  unlink(err.c_str());
  return run;
}

std::string ManyGoodLinesThen(const std::string& bad) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += std::to_string(i) + (i % 2 ? " up LEFT\n" : " down LEFT\n");
  return text + bad + "\n";
}

bool PrintableLine(const std::string& s) {
  if (s.empty() || s.back() != '\n') return false;
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c >= 0x7F) return false;
  }
  return true;
}

TEST(BadInputSim, EachBadInputGetsOneClearLine) {
  const std::string known = " (RETURN, LEFT, RIGHT, UP, DOWN, ESCAPE, SPACE, or a code from 0x01 to 0xFE)\n";
  const std::string bom = WriteFile("bom.keys", "\xEF\xBB\xBF" "0 down RETURN\n");
  const std::string late = WriteFile("late.keys", ManyGoodLinesThen("100000 down"));
  const std::string twice = WriteFile("twice.keys", "0 down RETURN\n1 jump UP\n2 fly UP\n");
  const std::string cr = WriteFile("cr.keys", "0 down RETURN\r5 down LEFT\r");
  const std::string longKey = WriteFile("long.keys", "0 down " + std::string(100000, 'A') + "\n");
  std::string binaryText;
  for (int i = 0; i < 256; ++i) binaryText += static_cast<char>(255 - i);
  const std::string binary = WriteFile("binary.keys", binaryText);
  struct Case {
    std::string what;
    std::vector<std::string> args;
    std::string err;        // the whole message, or empty to check only its start:
    std::string errPrefix;  // (for bytes whose message is not worth spelling out)
  };
  const Case cases[] = {
      {"a byte-order mark before the first line", {"--keys", bom},
       "pellux-sim: " + bom + ":1: tick '\\xEF\\xBB\\xBF0' is not a whole number from 0 to 4294967295\n", ""},
      {"a bad line after 100,000 good ones", {"--keys", late},
       "pellux-sim: " + late + ":100001: expected 'TICK down KEY' or 'TICK up KEY', got 2 words\n", ""},
      {"two bad lines: the first is named", {"--keys", twice},
       "pellux-sim: " + twice + ":2: expected 'down' or 'up', got 'jump'\n", ""},
      {"old Mac line ends: one long line", {"--keys", cr},
       "pellux-sim: " + cr + ":1: expected 'TICK down KEY' or 'TICK up KEY', got 6 words\n", ""},
      {"a key name 100,000 bytes long is cut short", {"--keys", longKey},
       "pellux-sim: " + longKey + ":1: unknown key '" + std::string(40, 'A') + "...'" + known, ""},
      {"binary bytes", {"--keys", binary}, "", "pellux-sim: " + binary + ":1: "},
      {"terminal control bytes in an option", {"--\x1b[2J\x07"},
       "pellux-sim: unknown option '--\\x1B[2J\\x07' (see --help)\n", ""},
      {"terminal control bytes in a value", {"--dump", "\x1b]0;x\x07"},
       "pellux-sim: --dump takes 'summary' or 'full', not '\\x1B]0;x\\x07'\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimRun run = RunSim(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "") << "nothing runs";
    EXPECT_TRUE(PrintableLine(run.err)) << run.err;
    if (!c.err.empty()) {
      EXPECT_EQ(run.err, c.err);
    } else {
      EXPECT_EQ(run.err.rfind(c.errPrefix, 0), 0u) << run.err;
    }
  }
  for (const std::string& path : {bom, late, twice, cr, longKey, binary}) unlink(path.c_str());
}

// Output that cannot be written is a failure, not a run that looks finished.
TEST(BadInputSim, OutputThatCannotBeWrittenFails) {
  const struct {
    const char* what;
    Stdout where;
    const char* err;
  } cases[] = {
      {"stdout is a full disk", Stdout::kFull, "pellux-sim: cannot write the output: No space left on device\n"},
      {"stdout is closed", Stdout::kClosed, "pellux-sim: cannot write the output: Bad file descriptor\n"},
  };
  for (const auto& c : cases) {
    for (const char* ticks : {"0", "1000"}) {
      SCOPED_TRACE(std::string(c.what) + ", ticks " + ticks);
      SimRun run = RunSim({"--ticks", ticks}, c.where);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, c.err);
    }
  }
}

}  // namespace
