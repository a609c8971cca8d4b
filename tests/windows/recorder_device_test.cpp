// A recording on Windows: a device's name is no place for one. NUL is not seen as a file
// that is there, and "NUL.partial" opens the device itself, so the session would be
// played into nothing and the closing rename fail. It is refused before the game starts.
#include <gtest/gtest.h>

#include <string>

#include "app/recorder.h"

namespace {

uint32_t FixedClock() { return 1000; }

TEST(RecorderDevice, ADeviceNameIsRefusedAtOnce) {
  for (const char* name : {"NUL", "nul", "NUL.keys"}) {
    SCOPED_TRACE(name);
    CRecorder recorder(&FixedClock);
    std::string error;
    EXPECT_FALSE(recorder.Create(name, &error));
    EXPECT_EQ(error, std::string(name) + ".partial: not a regular file");
  }
}

}  // namespace
