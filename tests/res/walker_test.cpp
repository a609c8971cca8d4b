// The .res walker on hand-made files: lookups by ordinal, "#n" and name, and broken
// files, which must end in "not found" without a read outside the buffer (the cases
// run under AddressSanitizer too, on buffers of exactly the fixture's size).
#include <gtest/gtest.h>

#include <functional>

#include "res_builder.h"
#include "win32/res/res_walk.h"
#include "win32/resources.h"

namespace {

std::vector<BYTE> Data(std::initializer_list<BYTE> b) { return b; }

// A bitmap 5, then a named entry "SHIP" of the custom type "PNG".
struct Fixture {
  std::vector<BYTE> bytes;
  size_t first = 0, second = 0;  // header offsets
  Fixture() {
    ResBuilder b;
    first = b.Add(ResKey::Num(2), ResKey::Num(5), Data({1, 2, 3}));
    second = b.Add(ResKey::Str(u"PNG"), ResKey::Str(u"SHIP"), Data({9, 8, 7, 6, 5}));
    bytes = b.bytes();
  }
};

bool Find(const std::vector<BYTE>& bytes, LPCSTR type, LPCSTR name, ResEntry* e) {
  ResId t, n;
  if (!ResIdFromString(type, &t) || !ResIdFromString(name, &n)) return false;
  // A copy of exactly this size, so that AddressSanitizer sees any read past it.
  std::vector<BYTE> exact(bytes.begin(), bytes.end());
  return ResFind(exact.empty() ? nullptr : exact.data(), exact.size(), t, n, e);
}

TEST(ResWalker, FindsByOrdinalNumberStringAndNameWithoutCase) {
  const Fixture f;
  ResEntry e;
  ASSERT_TRUE(Find(f.bytes, RT_BITMAP, MAKEINTRESOURCE(5), &e));
  EXPECT_EQ(e.offset, f.first);
  EXPECT_EQ(e.dataSize, 3u);
  EXPECT_EQ(f.bytes[e.dataOffset], 1);
  EXPECT_EQ(e.languageId, 0x0412);
  ASSERT_TRUE(Find(f.bytes, "#2", "#5", &e));
  EXPECT_EQ(e.offset, f.first);
  for (const char* name : {"SHIP", "ship", "Ship"}) {
    ASSERT_TRUE(Find(f.bytes, "png", name, &e)) << name;
    EXPECT_EQ(e.offset, f.second);
    EXPECT_EQ(e.dataSize, 5u);
    EXPECT_EQ(e.languageId, 0x0412) << "the fields after names padded to a DWORD";
  }
}

TEST(ResWalker, RejectsWhatNamesNothing) {
  const Fixture f;
  ResEntry e;
  const struct {
    LPCSTR type, name;
  } cases[] = {
      {RT_BITMAP, MAKEINTRESOURCE(6)},  // no such number
      {RT_ICON, MAKEINTRESOURCE(5)},    // no such type
      {RT_BITMAP, nullptr},             // NULL name
      {RT_BITMAP, "#0"},                // ordinal 0 is the empty opening entry's
      {MAKEINTRESOURCE(0), MAKEINTRESOURCE(0)},
      {RT_BITMAP, "#70005"},  // past a WORD, not 70005 mod 65536
      {RT_BITMAP, "#65541"},  // past a WORD, not bitmap 5
      {"PNG", "SHI"},         // a prefix is not the name
      {"PNG", "SHIPS"},
      {"PNG", ""},
      {"PNG", "#SHIP"},
      {"PNG", "SH\xC9P"},  // non-ASCII never matches
  };
  for (const auto& c : cases) EXPECT_FALSE(Find(f.bytes, c.type, c.name, &e));
}

TEST(ResWalker, TakesTheFirstOfSeveralLanguages) {
  ResBuilder b;
  b.Add(ResKey::Num(2), ResKey::Num(7), Data({1}), 0x0409);
  b.Add(ResKey::Num(2), ResKey::Num(7), Data({2}), 0x0412);
  ResEntry e;
  ASSERT_TRUE(Find(b.bytes(), RT_BITMAP, MAKEINTRESOURCE(7), &e));
  EXPECT_EQ(e.languageId, 0x0409);
  EXPECT_EQ(b.bytes()[e.dataOffset], 1);
}

// Each case breaks the fixture; the entry at or after the break must not be found,
// and nothing may be read outside the buffer.
TEST(ResWalker, BrokenFilesEndTheWalkWithNotFound) {
  using Breaker = std::function<void(std::vector<BYTE>&, const Fixture&)>;
  const struct {
    const char* what;
    Breaker breakIt;
  } cases[] = {
      {"empty file", [](auto& b, auto&) { b.clear(); }},
      {"truncated header", [](auto& b, auto& f) { b.resize(f.second + 12); }},
      {"truncated data", [](auto& b, auto&) { b.resize(b.size() - 4); }},
      {"data size past the end", [](auto& b, auto& f) { PutU32(b, f.second, 1000); }},
      {"data size 0xFFFFFFFF", [](auto& b, auto& f) { PutU32(b, f.second, 0xFFFFFFFF); }},
      {"header size past the end", [](auto& b, auto& f) { PutU32(b, f.second + 4, 4096); }},
      {"header size 0xFFFFFFFC", [](auto& b, auto& f) { PutU32(b, f.second + 4, 0xFFFFFFFC); }},
      {"header smaller than its fixed part", [](auto& b, auto& f) { PutU32(b, f.second + 4, 24); }},
      {"header size not a multiple of 4",
       [](auto& b, auto& f) { PutU32(b, f.second + 4, GetU32(b, f.second + 4) + 2); }},
      {"names running into the fixed fields",
       [](auto& b, auto& f) { PutU32(b, f.second + 4, GetU32(b, f.second + 4) - 4); }},
      {"unterminated name",
       [](auto& b, auto& f) {
         // Overwrite the name's NUL and everything after it in the header with letters.
         for (size_t at = f.second + 8 + 8 + 8; at < f.second + GetU32(b, f.second + 4); at += 2) {
           b[at] = 'X';
           b[at + 1] = 0;
         }
       }},
      {"misaligned entry: padding removed after the first data",
       [](auto& b, auto& f) { b.erase(b.begin() + f.second - 1); }},
      {"lying first entry hides the rest", [](auto& b, auto& f) { PutU32(b, f.first, 9); }},
  };
  for (const auto& c : cases) {
    Fixture f;
    std::vector<BYTE> broken = f.bytes;
    c.breakIt(broken, f);
    ResEntry e;
    EXPECT_FALSE(Find(broken, "PNG", "SHIP", &e)) << c.what;
    EXPECT_FALSE(ResValidate(broken.empty() ? nullptr : broken.data(), broken.size())) << c.what;
  }
}

TEST(ResWalker, EveryTruncationFindsOnlyWhatStillFits) {
  const Fixture f;
  ASSERT_TRUE(ResValidate(f.bytes.data(), f.bytes.size()));
  const size_t secondDataEnd = f.bytes.size() - 3;  // five data bytes, three padding
  for (size_t len = 0; len < f.bytes.size(); ++len) {
    const std::vector<BYTE> cut(f.bytes.begin(), f.bytes.begin() + len);
    ResEntry e;
    EXPECT_EQ(Find(cut, "PNG", "SHIP", &e), len >= secondDataEnd) << len;
    EXPECT_EQ(Find(cut, RT_BITMAP, MAKEINTRESOURCE(5), &e), len >= f.first + 32 + 3) << len;
  }
}

TEST(ResWalker, ReadEntryRefusesOffsetsThatAreNotEntries) {
  const Fixture f;
  ResEntry e;
  EXPECT_TRUE(ResReadEntry(f.bytes.data(), f.bytes.size(), f.second, &e));
  EXPECT_FALSE(ResReadEntry(f.bytes.data(), f.bytes.size(), f.second + 2, &e));  // misaligned
  EXPECT_FALSE(ResReadEntry(f.bytes.data(), f.bytes.size(), f.bytes.size(), &e));
  EXPECT_FALSE(ResReadEntry(f.bytes.data(), f.bytes.size(), static_cast<size_t>(-4), &e));
}

// The calls over a registered module.
TEST(ResModule, LoadsTheDataOfTheEntryFound) {
  static const Fixture f;
  HMODULE m = Win32RegisterModule(f.bytes.data(), static_cast<DWORD>(f.bytes.size()));
  ASSERT_NE(m, nullptr);
  HRSRC r = FindResourceA(m, "ship", "png");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(SizeofResource(m, r), 5u);
  const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(m, r)));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data, f.bytes.data() + f.second + GetU32(f.bytes, f.second + 4));
  EXPECT_EQ(data[0], 9);

  // A resource handle is only good with its own module; a made-up module is nothing.
  static const Fixture other;
  HMODULE m2 = Win32RegisterModule(other.bytes.data(), static_cast<DWORD>(other.bytes.size()));
  ASSERT_NE(m2, nullptr);
  EXPECT_EQ(LoadResource(m2, r), nullptr);
  EXPECT_EQ(SizeofResource(m2, r), 0u);
  int notAModule = 0;
  HMODULE bogus = reinterpret_cast<HMODULE>(&notAModule);
  EXPECT_EQ(FindResourceA(bogus, "ship", "png"), nullptr);
  EXPECT_EQ(LoadResource(m, nullptr), nullptr);
  EXPECT_EQ(LoadResource(m, reinterpret_cast<HRSRC>(const_cast<BYTE*>(f.bytes.data() + f.second + 2))), nullptr);
}

TEST(ResModule, RefusesBytesThatAreNotAResFile) {
  Fixture f;
  EXPECT_EQ(Win32RegisterModule(nullptr, 0), nullptr);
  EXPECT_EQ(Win32RegisterModule(f.bytes.data(), 16), nullptr);
  // A file that does not open with the empty entry.
  const std::vector<BYTE> tail(f.bytes.begin() + f.first, f.bytes.end());
  EXPECT_EQ(Win32RegisterModule(tail.data(), static_cast<DWORD>(tail.size())), nullptr);
}

}  // namespace
