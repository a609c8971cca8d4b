// A folder of the test process's own for the files a test writes: made on first use under
// the test temporary folder, and removed with all it holds when the process ends. ctest
// runs each test in a process of its own and several at once, and two checkouts may run
// their tests at the same time: no name is shared and nothing is left behind.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

inline const std::string& ScratchDir() {
  struct Folder {
    std::string path;
    Folder() {
      std::string name = ::testing::TempDir() + "/pellux_test_XXXXXX";
      if (mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "cannot make a folder in " << ::testing::TempDir();
      path = name;
    }
    ~Folder() {
      std::error_code ignored;  // a run that cannot clean up has still passed or failed
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder;
  return folder.path;
}
