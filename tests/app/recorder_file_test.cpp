// The recording on disk: it grows in PATH.partial a tick at a time and becomes PATH only
// when closed whole; a file that cannot be made is refused at once.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/recorder.h"
#include "app/replay.h"
#include "crt/rand.h"
#include "play_back.h"

namespace fs = std::filesystem;

namespace {
// Set, the next stream closed in this process closes but reports EIO, as a close does when
// a network disk reports a write it had put off.
std::atomic<bool> g_failNextClose{false};
}  // namespace

extern "C" int fclose(FILE* stream) {
  static auto* real = reinterpret_cast<int (*)(FILE*)>(dlsym(RTLD_NEXT, "fclose"));
  const int result = real(stream);
  if (!g_failNextClose.exchange(false)) return result;
  errno = EIO;
  return EOF;
}

namespace {

uint32_t FixedClock() { return 1000; }

std::string Slurp(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

fs::path FreshDir(const char* name) {
  fs::path dir = fs::path(::testing::TempDir()) / (std::string(name) + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A game dealt from the first seed, recorded into path, through its first tick: Enter
// pressed, then the tick ends. False, with *error, when the recording cannot be made.
bool RecordFirstTick(const fs::path& path, CGame* game, CRecorder* recorder, std::string* error) {
  crt_set_rand_state(1);
  game->Setup(400, 300);
  if (!recorder->Create(path.string(), error)) return false;
  recorder->Install();
  recorder->OnKey(true, VK_RETURN);
  game->OnKeyDown(VK_RETURN);
  game->Update();
  recorder->EndTick(*game);
  return true;
}

// Records ticks 0 to keys.size() - 1 of a game dealt from the first seed, in memory: Enter
// in tick 0, keys[t] presses of A in tick t. In *sizes, when given, the recording's size
// after each tick.
void RecordInMemory(const std::vector<int>& keys, CRecorder* recorder, std::vector<size_t>* sizes) {
  crt_set_rand_state(1);
  CGame game;
  game.Setup(400, 300);
  recorder->Install();
  for (size_t t = 0; t < keys.size(); ++t) {
    if (t == 0) {
      recorder->OnKey(true, VK_RETURN);
      game.OnKeyDown(VK_RETURN);
    }
    for (int k = 0; k < keys[t]; ++k) {
      recorder->OnKey(true, 0x41);
      game.OnKeyDown(0x41);
    }
    game.Update();
    recorder->EndTick(game);
    if (sizes != nullptr) sizes->push_back(recorder->Text().size());
  }
  recorder->Uninstall();
}

}  // namespace

TEST(RecorderFile, GrowsTickByTickAndAppearsOnlyWhole) {
  fs::path dir = FreshDir("recorder_file");
  fs::path path = dir / "game.keys";
  fs::path partial = dir / "game.keys.partial";
  fs::path old = dir / "old.keys";
  std::ofstream(path) << "an older recording\n";
  CGame game;
  CRecorder recorder(&FixedClock);
  std::string error;
  ASSERT_TRUE(RecordFirstTick(path, &game, &recorder, &error)) << error;
  // Already on disk, as a crash would leave it; the older file is untouched until the end.
  EXPECT_NE(Slurp(partial).find("\n0 down RETURN\n0 clock 1000 1000 1000\n"), std::string::npos) << Slurp(partial);
  EXPECT_EQ(Slurp(path), "an older recording\n");
  recorder.OnKey(true, VK_LEFT);  // after the last tick: left out
  ASSERT_TRUE(recorder.Close(&error)) << error;
  std::string text = Slurp(path);
  EXPECT_FALSE(fs::exists(partial));
  EXPECT_EQ(text.find("LEFT"), std::string::npos);
  EXPECT_EQ(text.substr(text.find("# end ")).rfind("# end 0 t=0 state=1 ", 0), 0u) << text;
  EXPECT_EQ(text.back(), '\n');
  fs::remove_all(dir);
}

// FILE a link: the recording replaces the file it leads to and leaves the link a link
// (renamed onto the link, it would replace the link and leave the file as it was).
TEST(RecorderFile, ThroughALinkRecordsIntoTheFileItLeadsTo) {
  fs::path dir = FreshDir("recorder_link");
  fs::create_directories(dir / "saved");
  std::ofstream(dir / "saved" / "game.keys") << "an older recording\n";
  fs::path link = dir / "game.keys";
  fs::create_symlink(fs::path("saved") / "game.keys", link);
  CGame game;
  CRecorder recorder(&FixedClock);
  std::string error;
  ASSERT_TRUE(RecordFirstTick(link, &game, &recorder, &error)) << error;
  ASSERT_TRUE(recorder.Close(&error)) << error;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_NE(Slurp(dir / "saved" / "game.keys").find("# end 0 t=0 state=1 "), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "game.keys.partial"));
  EXPECT_FALSE(fs::exists(dir / "saved" / "game.keys.partial"));
  fs::remove_all(dir);
}

// Something that takes FILE's name while the game runs (a folder): the closing rename
// fails, and that is a failure, with the recording kept whole as FILE.partial.
TEST(RecorderFile, AFailedClosingRenameIsAFailureAndKeepsThePartial) {
  fs::path dir = FreshDir("recorder_rename");
  fs::path path = dir / "game.keys";
  CGame game;
  CRecorder recorder(&FixedClock);
  std::string error;
  ASSERT_TRUE(RecordFirstTick(path, &game, &recorder, &error)) << error;
  fs::create_directories(path / "inside");
  EXPECT_FALSE(recorder.Close(&error));
  EXPECT_EQ(error.rfind(path.string() + ": cannot rename " + path.string() + ".partial to it: ", 0), 0u) << error;
  EXPECT_NE(Slurp(dir / "game.keys.partial").find("# end 0 t=0 state=1 "), std::string::npos);
  fs::remove_all(dir);
}

// A close that fails (a network disk reports its deferred write errors there) is a
// failure: FILE is not made, and the recording stays .partial.
TEST(RecorderFile, AFailedCloseIsAFailureAndKeepsThePartial) {
  fs::path dir = FreshDir("recorder_close");
  fs::path path = dir / "game.keys";
  CGame game;
  CRecorder recorder(&FixedClock);
  std::string error;
  ASSERT_TRUE(RecordFirstTick(path, &game, &recorder, &error)) << error;
  g_failNextClose = true;
  EXPECT_FALSE(recorder.Close(&error));
  g_failNextClose = false;
  EXPECT_EQ(error, path.string() + ".partial: cannot write: " + std::strerror(EIO));
  EXPECT_FALSE(fs::exists(path));
  EXPECT_NE(Slurp(dir / "game.keys.partial").find("# end 0 t=0 state=1 "), std::string::npos);
  fs::remove_all(dir);
}

TEST(RecorderFile, RefusesWhatCannotBeWrittenAndLeavesNoFileWithoutATick) {
  fs::path dir = FreshDir("recorder_refuse");
  std::string crashed = (dir / "crashed.keys").string();
  std::ofstream(crashed + ".partial") << "0 down RETURN\n";
  std::string locked = (dir / "locked.keys").string();
  std::ofstream(locked) << "a recording kept\n";
  fs::permissions(locked, fs::perms::owner_read);
  std::string pipe = (dir / "pipe.keys").string();  // opening it to write would wait for a reader
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // A link left where the recording would grow, pointing at no file: writing through it
  // would make a file elsewhere.
  std::string linked = (dir / "linked.keys").string();
  fs::create_symlink(dir / "elsewhere.keys", linked + ".partial");
  // FILE a link: one that leads nowhere, and one to the pipe, which is judged as the pipe.
  std::string dangling = (dir / "dangling.keys").string();
  fs::create_symlink(dir / "nowhere.keys", dangling);
  std::string to_pipe = (dir / "to-pipe.keys").string();
  fs::create_symlink(pipe, to_pipe);
  const bool root = geteuid() == 0;  // root may write anything
  struct Case {
    std::string path, error;
  };
  const Case cases[] = {
      {(dir / "no-such-folder" / "game.keys").string(),
       (dir / "no-such-folder" / "game.keys.partial").string() + ": cannot create: No such file or directory"},
      {dir.string(), dir.string() + ": is a folder"},
      {crashed, crashed + ".partial: already there: a game recording into it now, or one a crash cut short (move "
                          "that one away first)"},
      {locked, root ? "" : locked + ": cannot write: Permission denied"},
      {pipe, pipe + ": not a regular file"},
      {linked, linked + ".partial: already there: a game recording into it now, or one a crash cut short (move "
                        "that one away first)"},
      {dangling, dangling + ": a link that leads to no file"},
      {to_pipe, fs::canonical(pipe).string() + ": not a regular file"},
  };
  for (const Case& c : cases) {
    if (c.error.empty()) continue;
    CRecorder refused(&FixedClock);
    std::string error;
    EXPECT_FALSE(refused.Create(c.path, &error)) << c.path;
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(Slurp(crashed + ".partial"), "0 down RETURN\n") << "a crash's recording is kept";
  EXPECT_EQ(Slurp(locked), "a recording kept\n");
  EXPECT_FALSE(fs::exists(dir / "elsewhere.keys")) << "nothing made through the link";
  EXPECT_FALSE(fs::exists(dir / "nowhere.keys"));
  EXPECT_TRUE(fs::is_symlink(dangling) && fs::is_symlink(to_pipe)) << "the links are left as they were";
  fs::remove(dangling);
  fs::remove(to_pipe);
  fs::remove(linked + ".partial");
  fs::remove(crashed + ".partial");
  fs::remove(crashed);
  fs::remove(pipe);
  fs::permissions(locked, fs::perms::owner_all);
  fs::remove(locked);
  std::string error;

  std::string path = (dir / "empty.keys").string();
  CRecorder untouched(&FixedClock);
  ASSERT_TRUE(untouched.Create(path, &error)) << error;
  error.clear();
  EXPECT_FALSE(untouched.Close(&error));
  EXPECT_EQ(error, path + ": not written: the game closed before its first tick");
  EXPECT_TRUE(fs::is_empty(dir)) << "no file, whole or partial";
  fs::remove_all(dir);
}

TEST(RecorderFile, OfGamesStartedAtOnceWithOneFileOnlyOneRecords) {
  // Games started together with the same FILE: each looks for FILE.partial and finds none.
  // Only one may then make it; the others would write over its session.
  fs::path dir = FreshDir("recorder_at_once");
  const std::string path = (dir / "game.keys").string();
  constexpr int kGames = 8;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::unique_ptr<CRecorder>> recorders;
    std::vector<std::string> errors(kGames);
    std::vector<char> made(kGames, 0);
    for (int i = 0; i < kGames; ++i) recorders.push_back(std::make_unique<CRecorder>(&FixedClock));
    std::atomic<int> waiting{kGames};
    std::vector<std::thread> games;
    for (int i = 0; i < kGames; ++i) {
      games.emplace_back([&, i] {
        for (--waiting; waiting > 0;) std::this_thread::yield();  // all start together
        made[i] = recorders[i]->Create(path, &errors[i]);
      });
    }
    for (std::thread& game : games) game.join();
    int recording = 0;
    for (int i = 0; i < kGames; ++i) {
      if (made[i]) {
        ++recording;
      } else {
        EXPECT_EQ(errors[i], path +
                                 ".partial: already there: a game recording into it now, or one a crash cut "
                                 "short (move that one away first)");
      }
    }
    EXPECT_EQ(recording, 1);
    recorders.clear();  // none closed: the one made stays .partial
    fs::remove(path + ".partial");
  }
  fs::remove_all(dir);
}

TEST(RecorderFile, AWriteThatFailsMidLineLeavesOnlyWholeTicks) {
  // The file-size limit stands in for a disk that fills up in the middle of a tick's lines:
  // the write stops after a few bytes of them.
  fs::path dir = FreshDir("recorder_torn");
  fs::path path = dir / "game.keys";
  fs::path partial = dir / "game.keys.partial";
  CGame game;
  CRecorder recorder(&FixedClock);
  std::string error;
  ASSERT_TRUE(RecordFirstTick(path, &game, &recorder, &error)) << error;
  const std::string whole = Slurp(partial);
  ASSERT_EQ(whole.back(), '\n');

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit cut = saved;
  cut.rlim_cur = whole.size() + 5;  // within tick 1's clock line
  auto* previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cut), 0);
  recorder.ReadClock();
  game.Update();
  recorder.EndTick(game);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);

  EXPECT_EQ(Slurp(partial), whole) << "no torn line after the last whole tick";
  recorder.ReadClock();
  game.Update();
  recorder.EndTick(game);
  EXPECT_EQ(Slurp(partial), whole) << "nothing is written after a failed write";
  EXPECT_FALSE(recorder.Close(&error));
  EXPECT_EQ(error, partial.string() + ": cannot write: File too large");
  EXPECT_EQ(Slurp(partial), whole) << "the .partial stays, whole ticks only";
  EXPECT_FALSE(fs::exists(path));
  fs::remove_all(dir);
}

TEST(RecorderFile, ASessionPastTheLimitIsRecordedWholeUpToIt) {
  // A recording the readers refuse as too large could never be played back: it stops at
  // the last tick within the limit, ends there, and says so.
  fs::path dir = FreshDir("recorder_limit");
  fs::path path = dir / "game.keys";
  constexpr size_t kLimit = 8192;
  CGame game;
  CRecorder recorder(&FixedClock, kLimit);
  std::string error;
  ASSERT_TRUE(RecordFirstTick(path, &game, &recorder, &error)) << error;
  constexpr uint32_t kTicks = 1000;  // far more lines than the limit holds
  for (uint32_t t = 1; t < kTicks; ++t) {
    recorder.OnKey(true, 0x41);
    game.OnKeyDown(0x41);
    game.Update();
    recorder.EndTick(game);
  }
  EXPECT_FALSE(recorder.Close(&error));
  const std::string text = Slurp(path);
  EXPECT_FALSE(fs::exists(dir / "game.keys.partial"));
  EXPECT_LE(text.size(), kLimit);

  KeyFile file;
  std::string parse_error;
  ASSERT_TRUE(ParseKeyFile(text, path.string(), &file, &parse_error)) << parse_error;
  ASSERT_TRUE(file.has_end);
  const uint32_t last = file.end.tick;
  EXPECT_GT(last, 0u);
  EXPECT_LT(last, kTicks - 1);
  EXPECT_EQ(error, path.string() + ": recorded up to tick " + std::to_string(last) + " of " +
                       std::to_string(kTicks - 1) + ": a recording holds at most 8192 bytes");
  // Appended, not "\n" + ...: GCC 12's Release build misreads that as an overlapping copy.
  auto down_line = [](uint32_t tick) {
    std::string line = "\n";
    line += std::to_string(tick);
    line += " down 0x41\n";
    return line;
  };
  EXPECT_NE(text.find(down_line(last)), std::string::npos);
  EXPECT_EQ(text.find(down_line(last + 1)), std::string::npos);

  // What is there plays back to the state recorded at its end.
  CReplay replay;
  CGame replayed;
  ASSERT_TRUE(PlayBack(text, path.string(), &replay, &replayed));
  EXPECT_EQ(replay.Ticks(), last + 1);
  fs::remove_all(dir);
}

TEST(RecorderFile, AFirstTickOverTheLimitLeavesNoFile) {
  fs::path dir = FreshDir("recorder_first_over");
  fs::path path = dir / "game.keys";
  CGame game;
  CRecorder recorder(&FixedClock, 200);  // less than the header and the end line's room
  std::string error;
  ASSERT_TRUE(RecordFirstTick(path, &game, &recorder, &error)) << error;
  EXPECT_FALSE(recorder.Close(&error));
  EXPECT_EQ(error, path.string() + ": not written: its first tick is over the limit of 200 bytes");
  EXPECT_TRUE(fs::is_empty(dir)) << "no file, whole or partial";
  fs::remove_all(dir);
}

TEST(RecorderLimit, KeepsEveryTickThatFitsAndNoneAfterTheFirstThatDoesNot) {
  // A tick is kept while it and the room for the end line (kMaxKeyLineBytes) fit in the
  // limit; from the first tick that does not, none is: a later, smaller tick that would
  // fit must not follow a gap.
  constexpr int kTicks = 12;
  struct Case {
    const char* name;
    int big_tick;   // the tick with 40 presses of A, not 1; -1 for none
    int room_for;   // the limit: the recording through this tick, the end line's room...
    long slack;     // ...and this many bytes more
    uint32_t last;  // the last tick kept
  };
  const Case cases[] = {
      {"exactly room for tick 5", -1, 5, 0, 5},
      {"a byte short of room for tick 5", -1, 5, -1, 4},
      // 100 bytes hold tick 7's lines but not tick 6's forty
      {"a tick too large for what is left, the next one small", 6, 5, 100, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> keys(kTicks, 1);
    if (c.big_tick >= 0) keys[c.big_tick] = 40;
    CRecorder unlimited(&FixedClock);
    std::vector<size_t> sizes;
    RecordInMemory(keys, &unlimited, &sizes);
    const std::string whole = unlimited.Text();
    const size_t limit = sizes[c.room_for] + kMaxKeyLineBytes + c.slack;

    CRecorder recorder(&FixedClock, limit);
    RecordInMemory(keys, &recorder, nullptr);
    std::string error;
    EXPECT_FALSE(recorder.Close(&error));
    EXPECT_EQ(error, "the recording: recorded up to tick " + std::to_string(c.last) + " of " +
                         std::to_string(kTicks - 1) + ": a recording holds at most " + std::to_string(limit) +
                         " bytes");
    const std::string& text = recorder.Text();
    EXPECT_LE(text.size(), limit);
    // The ticks up to the last kept, then the end line alone.
    ASSERT_GT(text.size(), sizes[c.last]);
    EXPECT_EQ(text.substr(0, sizes[c.last]), whole.substr(0, sizes[c.last]));
    EXPECT_EQ(text.substr(sizes[c.last]).rfind("# end " + std::to_string(c.last) + " ", 0), 0u) << text;
    EXPECT_EQ(text.find('\n', sizes[c.last]), text.size() - 1) << text;
    CReplay replay;
    CGame replayed;
    EXPECT_TRUE(PlayBack(text, "the recording", &replay, &replayed));
    EXPECT_EQ(replay.Ticks(), c.last + 1);
  }
}

TEST(RecorderLimit, AWholeNumberOfMiBIsNamedInMiB) {
  CRecorder recorder(&FixedClock, size_t{1} << 20);
  RecordInMemory(std::vector<int>(100000, 1), &recorder, nullptr);  // some 1.6 MiB of lines
  std::string error;
  EXPECT_FALSE(recorder.Close(&error));
  const std::string tail = ": a recording holds at most 1 MiB";
  ASSERT_GE(error.size(), tail.size()) << error;
  EXPECT_EQ(error.substr(error.size() - tail.size()), tail);
}

TEST(RecorderFile, AFileThatCannotTakeEvenItsHeaderIsRefusedAndLeavesNoFile) {
  // The file-size limit stands in for a disk already full: FILE.partial can be made, but
  // not a byte written to it. Refused before any play, with nothing left behind that
  // would refuse the next recording into FILE.
  fs::path dir = FreshDir("recorder_full");
  fs::path path = dir / "game.keys";
  std::ofstream(path) << "an older recording\n";
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit none = saved;
  none.rlim_cur = 0;
  auto* previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  CRecorder recorder(&FixedClock);
  std::string error;
  const bool created = recorder.Create(path.string(), &error);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);

  EXPECT_FALSE(created);
  EXPECT_EQ(error, path.string() + ".partial: cannot write: File too large");
  EXPECT_FALSE(fs::exists(dir / "game.keys.partial"));
  EXPECT_EQ(Slurp(path), "an older recording\n");
  fs::remove_all(dir);
}
