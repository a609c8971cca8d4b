// The programs run on bad input and on output that cannot be written, as one table.
// pellux-sim: key files that break in ways people's files do or that have no end, options
// with bytes that must not reach a terminal raw, --every without --frames, stdout on a
// full disk, closed or read by a reader who leaves, and frame folders holding names the
// run did not make. The game: displays that are named but cannot be reached.
// Each row gives the input, the exit status and the one "PROGRAM: ..." line on stderr,
// and the run must leave stdout empty where nothing may run and every entry of its frame
// folder as it was. The plain cases of each message are in the programs' own tests
// (the game's other display cases in tests/e2e/no_display.sh).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A guard against a run that does not stop, not a timing: a sound run of any row ends in
// well under a second, the faults these rows catch ran for minutes.
constexpr unsigned kGuardSeconds = 60;

// A display name no X server on this machine has: no socket and no lock for its number.
std::string FreeDisplay() {
  for (int n = 249;; ++n) {
    const std::string number = std::to_string(n);
    if (!fs::exists("/tmp/.X11-unix/X" + number) && !fs::exists("/tmp/.X" + number + "-lock")) return ":" + number;
  }
}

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

enum class Stdin { kNone, kEndlessLines };                // kEndlessLines: "\n" until the reader stops
enum class Stdout { kFile, kFull, kClosed, kLeftEarly };  // kLeftEarly: the reader takes 10 bytes and goes

struct ProgramRun {
  int status;  // -1: killed by a signal
  std::string out, err;
};

// A writer of empty lines that never ends by itself.
pid_t EndlessLines(const int pipe[2]) {
  pid_t pid = fork();
  if (pid == 0) {
    close(pipe[0]);  // so that the writer ends when pellux-sim closes its end
    char lines[4096];
    std::fill(std::begin(lines), std::end(lines), '\n');
    while (write(pipe[1], lines, sizeof lines) > 0) {
    }
    _exit(0);
  }
  return pid;
}

// The game's rows run it with no display but those the row names, and a Wayland runtime
// folder with no compositor in it.
struct Display {
  std::vector<std::pair<std::string, std::string>> vars;  // empty: pellux-sim's row
};

void UseDisplay(const Display& display, const std::string& runtime) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  for (const auto& [name, value] : display.vars) setenv(name.c_str(), value.c_str(), 1);
}

// Runs the program with args (no shell), SIGPIPE at its default as in a shell's pipeline:
// a reader who leaves must show as a failed write all the same. memoryLimit bounds its
// address space.
ProgramRun RunProgram(const char* program, const std::vector<std::string>& args, Stdin in, Stdout where,
                      rlim_t memoryLimit, const Display& display, const std::string& runtime) {
  const std::string out = TempPath("out"), err = TempPath("err");
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1};
  if (in == Stdin::kEndlessLines && pipe(inPipe) != 0) return {-2, "", "pipe"};
  pid_t writer = in == Stdin::kEndlessLines ? EndlessLines(inPipe) : -1;
  if (where == Stdout::kLeftEarly && pipe(outPipe) != 0) return {-2, "", "pipe"};
  pid_t pid = fork();
  if (pid == 0) {
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(e, 2);
    if (in == Stdin::kEndlessLines) dup2(inPipe[0], 0);
    if (where == Stdout::kClosed) {
      close(1);
    } else if (where == Stdout::kLeftEarly) {
      dup2(outPipe[1], 1);
    } else {
      int o = open(where == Stdout::kFull ? "/dev/full" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(o, 1);
    }
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1]})
      if (fd > 2) close(fd);
    signal(SIGPIPE, SIG_DFL);
    if (!display.vars.empty()) UseDisplay(display, runtime);
    if (memoryLimit != RLIM_INFINITY) {
      rlimit limit{memoryLimit, memoryLimit};
      setrlimit(RLIMIT_AS, &limit);
    }
    alarm(kGuardSeconds);  // survives exec: a run that goes on is killed
    execv(argv[0], argv.data());
    _exit(127);
  }
  for (int fd : {inPipe[0], outPipe[1]})
    if (fd >= 0) close(fd);
  if (where == Stdout::kLeftEarly) {
    char ten[10];
    for (size_t got = 0; got < sizeof ten;) {
      ssize_t n = read(outPipe[0], ten + got, sizeof ten - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    close(outPipe[0]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (writer > 0) {
    close(inPipe[1]);
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
  }
  ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, where == Stdout::kFile ? Slurp(out) : "", Slurp(err)};
  unlink(out.c_str());
  unlink(err.c_str());
  return run;
}

// What a folder holds: each name with its kind and, for a file, its bytes.
std::map<std::string, std::string> Listing(const std::string& dir) {
  std::map<std::string, std::string> entries;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    fs::file_status s = e.symlink_status();
    std::string what = fs::is_symlink(s)     ? "link to " + fs::read_symlink(e.path()).string()
                       : fs::is_directory(s) ? "folder"
                                             : "file " + Slurp(e.path().string());
    entries[e.path().filename().string()] = what;
  }
  return entries;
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
  return s.find('\n') == s.size() - 1;
}

struct Case {
  std::string what;
  std::vector<std::string> args;
  int status;
  std::string err;        // the whole message, or empty to check only its start:
  std::string errPrefix;  // (for bytes whose message is not worth spelling out)
  Stdin in = Stdin::kNone;
  Stdout where = Stdout::kFile;
  std::string folder = "";             // a frame folder whose entries must all stay as they were
  std::vector<std::string> made = {};  // ... but for these, which the run writes
  rlim_t memoryLimit = RLIM_INFINITY;  // not under a sanitizer, whose shadow memory needs more
  Display display = {};                // the game's rows: the display it is given
};

#ifdef PELLUX_GAME
constexpr const char* kGame = PELLUX_GAME;
#else
constexpr const char* kGame = nullptr;  // built without the game window
#endif

TEST(BadInputSim, EachBadInputGetsOneClearLineAndNothingIsLost) {
  const std::string known = " (RETURN, LEFT, RIGHT, UP, DOWN, ESCAPE, SPACE, or a code from 0x01 to 0xFE)\n";
  const std::string noEnd = "pellux-sim: /dev/zero: too large (limit 64 MiB)\n";
  // Read past before the first line (as a Windows editor saves it), but not on a later one.
  const std::string bom = WriteFile("bom.keys",
                                    "\xEF\xBB\xBF"
                                    "0 down RETURN\n\xEF\xBB\xBF"
                                    "1 up RETURN\n");
  const std::string late = WriteFile("late.keys", ManyGoodLinesThen("100000 down"));
  const std::string twice = WriteFile("twice.keys", "0 down RETURN\n1 jump UP\n2 fly UP\n");
  const std::string cr = WriteFile("cr.keys", "0 down RETURN\r5 down LEFT\r");
  const std::string longKey = WriteFile("long.keys", "0 down " + std::string(4000, 'A') + "\n");
  const std::string longLine =
      WriteFile("longline.keys", "0 down RETURN\n1 up RETURN " + std::string(4085, ' ') + "\n");
  std::string binaryText;
  for (int i = 0; i < 256; ++i) binaryText += static_cast<char>(255 - i);
  const std::string binary = WriteFile("binary.keys", binaryText);
  // Saved as UTF-16 (as the fuzzer found it): its mark, then characters of two bytes.
  const std::string utf16 = WriteFile("utf16.keys", std::string("\xFF\xFE"
                                                                "0\0 \0d\0o\0w\0n\0",
                                                                14));
  // Sparse files of NUL bytes: one past the size bound, and one within it but beyond the
  // memory the run is given.
  const std::string over = WriteFile("over.keys", ""), within = WriteFile("within.keys", "");
  fs::resize_file(over, (64u << 20) + 1);
  fs::resize_file(within, 60u << 20);
  // Frame folders holding names the run would use for its temporary file or its frame.
  const std::string partialDir = TempPath("frames_dir"), partialFile = TempPath("frames_file"),
                    partialLink = TempPath("frames_link"), frameDir = TempPath("frames_frame");
  fs::create_directories(partialDir + "/frame-000000.png.partial");
  fs::create_directories(partialFile);
  std::ofstream(partialFile + "/frame-000001.png.partial") << "someone's notes";
  fs::create_directories(partialLink);
  fs::create_symlink(TempPath("link_target"), partialLink + "/frame-000000.png.partial");
  fs::create_directories(frameDir + "/frame-000001.png");
  const std::string runtime = TempPath("runtime");  // a Wayland runtime folder, no compositor
  fs::create_directories(runtime);
  const std::string noWindow = "pellux: cannot open a window: ";
  const std::string noDisplay = FreeDisplay();
  const std::string noX = "cannot connect to the X display '" + noDisplay + "' (no X server is running on it)";
  const std::string noWayland =
      "cannot connect to the Wayland display 'wayland-9' (no compositor is listening: " + runtime +
      "/wayland-9 is not a socket)";

  // clang-format off
  const Case cases[] = {
      // Key files.
      {"a byte-order mark before the second line", {"--keys", bom}, 2,
       "pellux-sim: " + bom + ":2: tick '\\xEF\\xBB\\xBF1' is not a whole number from 0 to 4294967295\n", ""},
      {"a bad line after 100,000 good ones", {"--keys", late}, 2,
       "pellux-sim: " + late + ":100001: expected 'TICK down KEY' or 'TICK up KEY', got 2 words\n", ""},
      {"two bad lines: the first is named", {"--keys", twice}, 2,
       "pellux-sim: " + twice + ":2: expected 'down' or 'up', got 'jump'\n", ""},
      {"old Mac line ends: one long line", {"--keys", cr}, 2,
       "pellux-sim: " + cr + ":1: expected 'TICK down KEY' or 'TICK up KEY', got 6 words\n", ""},
      {"a key name 4,000 bytes long is cut short", {"--keys", longKey}, 2,
       "pellux-sim: " + longKey + ":1: unknown key '" + std::string(40, 'A') + "...'" + known, ""},
      {"binary bytes", {"--keys", binary}, 2, "", "pellux-sim: " + binary + ":1: "},
      {"saved as UTF-16", {"--keys", utf16}, 2,
       "pellux-sim: " + utf16 + ":1: saved as UTF-16: a key file is UTF-8 or ASCII text\n", ""},
      // Key files past the bounds, or without end: refused, never read until memory runs out.
      {"a line one byte past the line bound", {"--keys", longLine}, 2,
       "pellux-sim: " + longLine + ":2: too large (limit 4096 bytes a line)\n", ""},
      {"a file one byte past the size bound", {"--keys", over}, 2,
       "pellux-sim: " + over + ": too large (limit 64 MiB)\n", ""},
      {"a key file without end", {"--keys", "/dev/zero"}, 2, noEnd, ""},
      {"empty lines without end: the line count never passes the bound", {"--keys", "/dev/stdin"}, 2,
       "pellux-sim: /dev/stdin: too large (limit 64 MiB)\n", "", Stdin::kEndlessLines},
      {"a file within the bound, memory running out reading it", {"--keys", within}, 2,
       "pellux-sim: " + within + ": too large (out of memory; limit 64 MiB)\n", "", Stdin::kNone, Stdout::kFile, "",
       {}, rlim_t{64} << 20},
      // Options.
      {"terminal control bytes in an option", {"--\x1b[2J\x07"}, 2,
       "pellux-sim: unknown option '--\\x1B[2J\\x07' (see --help)\n", ""},
      {"terminal control bytes in a value", {"--dump", "\x1b]0;x\x07"}, 2,
       "pellux-sim: --dump takes 'summary' or 'full', not '\\x1B]0;x\\x07'\n", ""},
      {"--every 1 without --frames", {"--every", "1"}, 2, "pellux-sim: --every needs --frames\n", ""},
      {"--every 2 without --frames", {"--every", "2"}, 2, "pellux-sim: --every needs --frames\n", ""},
      {"--every=4294967295 without --frames", {"--every=4294967295"}, 2, "pellux-sim: --every needs --frames\n", ""},
      // Output that cannot be written: a failure at the first failed write, not a run that
      // goes on to its last tick (3,000,000 ticks of full dumps would take minutes).
      {"stdout is a full disk, no ticks", {"--ticks", "0"}, 1,
       "pellux-sim: standard output: cannot write: No space left on device\n", "", Stdin::kNone, Stdout::kFull},
      {"stdout is a full disk, a long run", {"--ticks", "3000000", "--dump", "full"}, 1,
       "pellux-sim: standard output: cannot write: No space left on device\n", "", Stdin::kNone, Stdout::kFull},
      {"stdout is a full disk, --help", {"--help"}, 1,
       "pellux-sim: standard output: cannot write: No space left on device\n", "", Stdin::kNone, Stdout::kFull},
      {"stdout is closed", {"--ticks", "3000000", "--dump", "full"}, 1,
       "pellux-sim: standard output: cannot write: Bad file descriptor\n", "", Stdin::kNone, Stdout::kClosed},
      {"the reader leaves after 10 bytes", {"--ticks", "3000000", "--dump", "full"}, 1,
       "pellux-sim: standard output: cannot write: Broken pipe\n", "", Stdin::kNone, Stdout::kLeftEarly},
      // Frame folders: the temporary file is created, never taken over; only it is removed.
      {"the temporary name is an empty folder", {"--ticks", "1", "--frames", partialDir}, 1,
       "pellux-sim: " + partialDir + "/frame-000000.png.partial: cannot create: File exists\n", "", Stdin::kNone,
       Stdout::kFile, partialDir},
      {"the temporary name is someone's file", {"--ticks", "2", "--frames", partialFile}, 1,
       "pellux-sim: " + partialFile + "/frame-000001.png.partial: cannot create: File exists\n", "", Stdin::kNone,
       Stdout::kFile, partialFile, {"frame-000000.png"}},
      {"the temporary name is a link to nowhere", {"--ticks", "1", "--frames", partialLink}, 1,
       "pellux-sim: " + partialLink + "/frame-000000.png.partial: cannot create: File exists\n", "", Stdin::kNone,
       Stdout::kFile, partialLink},
      {"the frame's name is a folder", {"--ticks", "2", "--frames", frameDir}, 1,
       "pellux-sim: " + frameDir + "/frame-000001.png: cannot write: Is a directory\n", "", Stdin::kNone,
       Stdout::kFile, frameDir, {"frame-000000.png"}},
      // The game without a display it can reach: what it tried, and why each failed.
      {"both displays named, neither reachable", {}, 1, noWindow + noX + "; " + noWayland + "\n", "", Stdin::kNone,
       Stdout::kFile, "", {}, RLIM_INFINITY, Display{{{"DISPLAY", noDisplay}, {"WAYLAND_DISPLAY", "wayland-9"}}}},
      {"x11 asked for, its display unreachable", {}, 1, noWindow + noX + "\n", "", Stdin::kNone, Stdout::kFile, "",
       {}, RLIM_INFINITY, Display{{{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", noDisplay}}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.memoryLimit != RLIM_INFINITY && kSanitized) continue;
    const bool game = !c.display.vars.empty();
    if (game && kGame == nullptr) continue;
    const std::map<std::string, std::string> before = Listing(c.folder);
    ProgramRun run = RunProgram(game ? kGame : PELLUX_SIM, c.args, c.in, c.where, c.memoryLimit, c.display, runtime);
    EXPECT_EQ(run.status, c.status) << "-1: killed, by the guard or by an abort";
    EXPECT_TRUE(PrintableLine(run.err)) << run.err;
    if (!c.err.empty()) {
      EXPECT_EQ(run.err, c.err);
    } else {
      EXPECT_EQ(run.err.rfind(c.errPrefix, 0), 0u) << run.err;
    }
    if (c.status == 2 || game) {
      EXPECT_EQ(run.out, "") << "nothing runs";
    }
    if (c.folder.empty()) continue;
    std::map<std::string, std::string> after = Listing(c.folder);
    for (const std::string& name : c.made) {
      EXPECT_EQ(after[name].substr(0, 9), "file \x89PNG") << name << " is a whole frame";
      after.erase(name);
    }
    EXPECT_EQ(after, before) << "every entry it did not make stays as it was, and nothing of its own is left";
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(TempPath("link_target")))) << "the link was not followed";
  for (const std::string& path : {bom, late, twice, cr, longKey, longLine, binary, utf16, over, within})
    unlink(path.c_str());
  for (const std::string& dir : {partialDir, partialFile, partialLink, frameDir, runtime}) fs::remove_all(dir);
}

}  // namespace
