// File names outside ASCII on Windows: the game and pellux-sim take them in the ANSI code
// page, as fopen does, and every look at the file and the closing rename must find the
// same file as fopen. Each name is tried where the system's code page holds it: the
// Western one holds the first three, the Korean one the last.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/recorder.h"
#include "file_path.h"
#include "input_file.h"

namespace fs = std::filesystem;

namespace {

uint32_t FixedClock() { return 1000; }

// The name in the ANSI code page, or empty when the code page cannot hold it.
std::string InCodePage(const std::wstring& name) {
  BOOL lost = FALSE;
  char text[MAX_PATH];
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), -1, text, sizeof text, nullptr, &lost);
  return n > 0 && !lost ? std::string(text) : std::string();
}

const wchar_t* const kNames[] = {
    L"caf\u00E9.keys",
    L"c\u0153ur \u2013 \u20AC.keys",  // bytes 0x9C, 0x96 and 0x80 in the Western code page
    L"\u201Cquoted\u201D.keys",
    L"\uAC8C\uC784 \uAE30\uB85D.keys",
};

class FileName : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("file_name_" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    narrow_dir_ = InCodePage(dir_.wstring());
    ASSERT_FALSE(narrow_dir_.empty());
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  std::string narrow_dir_;
};

TEST_F(FileName, ARecordingBecomesTheFileNamed) {
  int tried = 0;
  for (const wchar_t* wide : kNames) {
    const std::string name = InCodePage(wide);
    if (name.empty()) continue;
    ++tried;
    SCOPED_TRACE(name);
    const std::string path = narrow_dir_ + "\\" + name;
    CRecorder recorder(&FixedClock);
    std::string error;
    ASSERT_TRUE(recorder.Create(path, &error)) << error;
    CGame game;
    recorder.EndTick(game);
    EXPECT_TRUE(recorder.Close(&error)) << error;
    EXPECT_TRUE(fs::is_regular_file(dir_ / wide));
    EXPECT_FALSE(fs::exists(dir_ / (std::wstring(wide) + L".partial")));
    std::string text;
    EXPECT_TRUE(ReadInputFile(path, 1 << 20, "1 MiB", &text, &error)) << error;
    EXPECT_EQ(text.rfind("# pellux recording", 0), 0u) << text;
  }
  EXPECT_GT(tried, 0) << "the code page holds none of the names";
}

TEST_F(FileName, APathBuiltOnTheNameIsNamedAsFopenTakesIt) {
  // pellux-sim builds each frame's path on its folder's and opens it by its ANSI name.
  for (const wchar_t* wide : kNames) {
    const std::string name = InCodePage(wide);
    if (name.empty()) continue;
    SCOPED_TRACE(name);
    EXPECT_EQ(FilePath(name).wstring(), wide);
    EXPECT_EQ(::FileName(FilePath(narrow_dir_ + "\\" + name) / "frame.png"), narrow_dir_ + "\\" + name + "\\frame.png");
  }
}

TEST_F(FileName, AFolderOfTheNameIsSeenAsOne) {
  for (const wchar_t* wide : kNames) {
    const std::string name = InCodePage(wide);
    if (name.empty()) continue;
    SCOPED_TRACE(name);
    const std::string path = narrow_dir_ + "\\" + name;
    fs::create_directory(dir_ / wide);
    CRecorder recorder(&FixedClock);
    std::string error;
    EXPECT_FALSE(recorder.Create(path, &error));
    EXPECT_EQ(error, path + ": is a folder");
    std::string text;
    EXPECT_FALSE(ReadInputFile(path, 1 << 20, "1 MiB", &text, &error));
    EXPECT_EQ(error, path + ": cannot read: " + std::strerror(EISDIR));
    fs::remove(dir_ / wide);
  }
  EXPECT_TRUE(fs::is_empty(dir_)) << "nothing made beside the folder";
}

}  // namespace
