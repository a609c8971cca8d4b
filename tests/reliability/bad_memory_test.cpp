// Every reader of outside bytes, with memory running out at each allocation it makes in
// turn: the answer is its own refusal (NULL, FALSE, a "too large" message) or, where the
// allocation was only a help, its normal result; never an exception or an abort, and
// nothing is left allocated. One table, a row a reader, on the game's own resources.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "heap_counter.h"
#include "input_file.h"
#include "key_file.h"
#include "res/resource.h"
#include "win32/dialog_template.h"
#include "win32/gdi.h"
#include "win32/icons.h"
#include "win32/res/icon_dib.h"
#include "win32/resources.h"

namespace {

// Runs readers of bitmaps, dialogs, icons and key files over and over, failing allocation 0, then
// 1, and so on, until a run ends without reaching the chosen one. A row's function makes the call
// through Failing and then sorts the outcome: the right result, a proper refusal, or something in
// between, which is wrong. The failure setting and the live byte count belong to the whole
// process, so the call under test is kept apart from the checks around it. An undisturbed run
// comes first, so that things made once do not look like leaks.
enum class Answer { kRead, kRefused, kWrong };

// A view of bytes that belong to the module; nothing here frees them.
struct Resource {
  const BYTE* data;
  DWORD size;
};

// Uses EXPECT because a fatal assertion cannot return from a function that yields a value; a
// missing resource comes back as null and 0.
Resource Find(WORD name, LPCSTR type) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCE(name), type);
  EXPECT_NE(found, nullptr) << name;
  if (found == nullptr) return {nullptr, 0};
  return {static_cast<const BYTE*>(LockResource(LoadResource(module, found))), SizeofResource(module, found)};
}

// Takes ownership of the bitmap and deletes it whether or not its size is right, so the live byte
// count afterwards shows just what the reader left behind.
Answer Bitmap(HBITMAP bitmap, int width, int height) {
  if (bitmap == nullptr) return Answer::kRefused;
  BITMAP bm{};
  bool right = GetObjectA(bitmap, sizeof bm, &bm) != 0 && bm.bmWidth == width && bm.bmHeight == height;
  DeleteObject(bitmap);
  return right ? Answer::kRead : Answer::kWrong;
}

const char kKeys[] = "0 down RETURN\n5 down RIGHT\n# steer\n3 down LEFT\n38 up RIGHT\n";

// Calls a reader with the n-th of its allocations failing (none for n = -1), the test's
// own allocations before and after left alone; *failed: whether that allocation was reached.
template <typename Call>
auto Failing(long n, bool* failed, Call call) {
  // A destructor, so that *failed is set when the call throws as well as when it returns.
  struct Disarm {
    bool* failed;
    ~Disarm() { *failed = HeapAllocationFailed(); }
  } disarm{failed};
  // Armed directly before the call, so that n = 0 means the reader's first allocation.
  HeapFailAllocation(n);
  return call();
}

struct Row {
  const char* reader;
  std::function<Answer(long n, bool* failed)> read;
  bool keepsWhatItRead;  // registered modules and cached icons live for the program's life
};

TEST(BadInputMemory, AllocationFailureIsTheReadersOwnAnswer) {
  // The process id keeps test runs going on at the same time from sharing one file.
  const std::string keysPath = ::testing::TempDir() + "/memory_" + std::to_string(getpid()) + ".keys";
  FILE* f = fopen(keysPath.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs(kKeys, f);
  fclose(f);

  const Row rows[] = {
      {"packed DIB: the ship strip",
       [](long n, bool* failed) {
         Resource ship = Find(IDB_SHIP, RT_BITMAP);
         HBITMAP bitmap = Failing(n, failed, [&] { return Win32CreateBitmapFromPackedDib(ship.data, ship.size); });
         return Bitmap(bitmap, 400, 16);
       },
       false},
      {"LoadImageA: the bullet",
       [](long n, bool* failed) {
         HANDLE bitmap = Failing(n, failed, [] {
           return LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDB_BULLET), IMAGE_BITMAP, 0, 0,
                             LR_CREATEDIBSECTION);
         });
         return Bitmap(static_cast<HBITMAP>(bitmap), 4, 4);
       },
       false},
      {"dialog template",
       [](long n, bool* failed) {
         Resource dialog = Find(IDD_GAME, RT_DIALOG);
         DialogTemplate t;
         // A title already in place shows whether a refused parse left its output alone.
         t.title = u"untouched, and longer than a short string";
         if (Failing(n, failed, [&] { return Win32ParseDialogTemplate(dialog.data, dialog.size, &t); })) {
           return t.title == u"Pellux 1.0 BETA" ? Answer::kRead : Answer::kWrong;
         }
         return t.title == u"untouched, and longer than a short string" ? Answer::kRefused : Answer::kWrong;
       },
       false},
      {"icon image",
       [](long n, bool* failed) {
         Resource image = Find(1, RT_ICON);
         IconPixels pixels;
         if (!Failing(n, failed, [&] { return DecodeIconDib(image.data, image.size, &pixels); })) {
           // A refused icon must leave no pixels behind, not a partly filled image.
           return pixels.argb.empty() ? Answer::kRefused : Answer::kWrong;
         }
         return pixels.argb.size() == static_cast<size_t>(pixels.width) * pixels.height && pixels.width > 0
                    ? Answer::kRead
                    : Answer::kWrong;
       },
       false},
      {"a module registered, then LoadIconA on it",
       [](long n, bool* failed) {
         // Both steps share one count, so n runs through the registration's allocations and on
         // into the icon's; without a module the load is skipped and the row counts as refused.
         HICON icon = Failing(n, failed, [] {
           HMODULE module = Win32RegisterModule(win32_module_resources, win32_module_resources_size);
           return module != nullptr ? LoadIconA(module, MAKEINTRESOURCE(IDI_GAME)) : nullptr;
         });
         if (icon == nullptr) return Answer::kRefused;
         int w = 0, h = 0;
         const DWORD* argb = nullptr;
         return Win32GetIconPixels(icon, &w, &h, &argb) && w == 32 && h == 32 ? Answer::kRead : Answer::kWrong;
       },
       true},
      {"key file text",
       [](long n, bool* failed) {
         // One event beforehand tells the outcomes apart: a successful parse replaces it, giving 4
         // and not 5, and a refusal keeps it, giving 1.
         std::vector<KeyEvent> events{KeyEvent{}};
         std::string name = "keys.txt, a name longer than a short string", error;
         if (Failing(n, failed, [&] { return ParseKeyFile(kKeys, name, &events, &error); })) {
           return events.size() == 4 && events[1].tick == 3 && events[1].line == 4 ? Answer::kRead : Answer::kWrong;
         }
         return error == name + ": too large (out of memory; limit 64 MiB)" && events.size() == 1 ? Answer::kRefused
                                                                                                  : Answer::kWrong;
       },
       false},
      {"key file read from disk",
       [&keysPath](long n, bool* failed) {
         // Unlike the parsers above, this reader must empty its output when it refuses, so the old
         // text has to be gone.
         std::string text = "left over, and longer than a short string", error;
         if (Failing(n, failed, [&] { return ReadInputFile(keysPath, kMaxKeyFileBytes, "64 MiB", &text, &error); })) {
           return text == kKeys ? Answer::kRead : Answer::kWrong;
         }
         return error == keysPath + ": too large (out of memory; limit 64 MiB)" && text.empty() ? Answer::kRefused
                                                                                                : Answer::kWrong;
       },
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reader);
    bool failed = false;
    ASSERT_EQ(row.read(-1, &failed), Answer::kRead) << "with memory enough";  // also fills what is made once
    int refusals = 0;
    for (long n = 0;; ++n) {
      ASSERT_LT(n, 100000) << "a reader that never stops allocating";
      // Taken afresh for each n, after the undisturbed run, so a difference belongs to this one
      // failure.
      const size_t live = HeapLiveBytes();
      Answer answer = Answer::kWrong;
      try {
        answer = row.read(n, &failed);
      } catch (...) {
        ADD_FAILURE() << "allocation " << n << ": an exception escaped";
        break;
      }
      // The chosen allocation was never reached, so every earlier one has had its turn: a reader
      // that makes 3 fails at n = 0, 1 and 2 and ends the loop at n = 3.
      if (!failed) {
        EXPECT_EQ(answer, Answer::kRead) << "no allocation failed, so the read must succeed";
        break;
      }
      EXPECT_NE(answer, Answer::kWrong) << "allocation " << n;
      // A correct result despite the failure is accepted but not counted, as that allocation was
      // not essential.
      refusals += answer == Answer::kRefused;
      if (!row.keepsWhatItRead) {
        EXPECT_EQ(HeapLiveBytes(), live) << "allocation " << n << ": a leak";
      }
    }
    // With no refusal at all, the failures would not have touched anything the reader depends on,
    // and the row would prove nothing.
    EXPECT_GT(refusals, 0) << "some allocation must have been needed";
  }
  unlink(keysPath.c_str());
}

}  // namespace
