// Icon images and dialog templates from hand-made bytes: the formats and choices the
// game's own resources do not exercise, and broken headers.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <list>

#include "res_builder.h"
#include "win32/dialog_template.h"
#include "win32/icons.h"
#include "win32/res/icon_dib.h"
#include "win32/resources.h"
#include "win32/styles.h"

namespace {

class Bytes {
 public:
  Bytes& u8(DWORD v) {
    b.push_back(static_cast<BYTE>(v));
    return *this;
  }
  Bytes& u16(DWORD v) { return u8(v).u8(v >> 8); }
  Bytes& u32(DWORD v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Bytes& text(const std::u16string& s) {
    for (char16_t c : s) u16(c);
    return u16(0);
  }
  std::vector<BYTE> b;
};

// An icon image: info header, palette, colour rows and mask rows (given bottom-up).
std::vector<BYTE> IconDib(int side, int bits, const std::vector<DWORD>& palette, const std::vector<BYTE>& colour,
                          const std::vector<BYTE>& mask) {
  Bytes out;
  out.u32(40).u32(side).u32(2 * side).u16(1).u16(bits).u32(0).u32(0).u32(0).u32(0).u32(palette.size()).u32(0);
  for (DWORD c : palette) out.u32(c);
  out.b.insert(out.b.end(), colour.begin(), colour.end());
  out.b.insert(out.b.end(), mask.begin(), mask.end());
  return out.b;
}

// 2 x 2, 8 bits, palette of two: bottom row index 0 and 2 (just past the palette), top row
// 1 and 1; the mask makes the top left pixel transparent.
std::vector<BYTE> SmallIcon8() {
  return IconDib(2, 8, {0x00FF0000, 0x0000FF00}, {0, 2, 0, 0, 1, 1, 0, 0}, {0x00, 0, 0, 0, 0x80, 0, 0, 0});
}

TEST(IconDib, DecodesPaletteAndMask) {
  const std::vector<BYTE> dib = SmallIcon8();
  IconPixels px;
  ASSERT_TRUE(DecodeIconDib(dib.data(), dib.size(), &px));
  ASSERT_EQ(px.width, 2);
  ASSERT_EQ(px.height, 2);
  EXPECT_EQ(px.argb, (std::vector<DWORD>{0x00000000, 0xFF00FF00, 0xFFFF0000, 0xFF000000}));
}

TEST(IconDib, ThirtyTwoBitsUseTheirAlphaOverTheMask) {
  // 1 x 1 pixel: blue 0x30, green 0x20, red 0x10, alpha 0x80; the mask says transparent.
  const std::vector<BYTE> dib = IconDib(1, 32, {}, {0x30, 0x20, 0x10, 0x80}, {0x80, 0, 0, 0});
  IconPixels px;
  ASSERT_TRUE(DecodeIconDib(dib.data(), dib.size(), &px));
  EXPECT_EQ(px.argb, (std::vector<DWORD>{0x80102030}));
}

TEST(IconDib, ThirtyTwoBitsWithNoAlphaAtAllTakeTheMask) {
  // 1 x 1, its alpha zero as older tools write it, the mask opaque: the mask decides.
  const std::vector<BYTE> dib = IconDib(1, 32, {}, {0x30, 0x20, 0x10, 0x00}, {0x00, 0, 0, 0});
  IconPixels px;
  ASSERT_TRUE(DecodeIconDib(dib.data(), dib.size(), &px));
  EXPECT_EQ(px.argb, (std::vector<DWORD>{0xFF102030}));
}

TEST(IconDib, RefusesBrokenHeaders) {
  using Breaker = std::function<void(std::vector<BYTE>&)>;
  const struct {
    const char* what;
    Breaker breakIt;
  } cases[] = {
      {"empty", [](auto& b) { b.clear(); }},
      {"short header", [](auto& b) { b.resize(30); }},
      {"mask cut short", [](auto& b) { b.pop_back(); }},
      {"header size past the end", [](auto& b) { PutU32(b, 0, 4000); }},
      {"width 0", [](auto& b) { PutU32(b, 4, 0); }},
      {"width 300", [](auto& b) { PutU32(b, 4, 300); }},
      {"negative height", [](auto& b) { PutU32(b, 8, static_cast<DWORD>(-4)); }},
      {"odd height", [](auto& b) { PutU32(b, 8, 3); }},
      {"two planes", [](auto& b) { b[12] = 2; }},
      {"16 bits", [](auto& b) { b[14] = 16; }},
      {"compressed", [](auto& b) { PutU32(b, 16, 1); }},
      {"palette larger than the bits allow, with the bytes for it",
       [](auto& b) {
         PutU32(b, 32, 257);
         b.insert(b.begin() + 40, 4 * 255, 0);
       }},
      {"palette running past the end", [](auto& b) { PutU32(b, 32, 200); }},
  };
  for (const auto& c : cases) {
    std::vector<BYTE> dib = SmallIcon8();
    c.breakIt(dib);
    IconPixels px;
    EXPECT_FALSE(DecodeIconDib(dib.empty() ? nullptr : dib.data(), dib.size(), &px)) << c.what;
  }
}

// A module with an icon group of the given sizes (width, bits, icon id) and icons 1..n.
struct IconModule {
  std::vector<BYTE> bytes;
  HMODULE handle = nullptr;
  IconModule(const std::vector<std::array<int, 3>>& entries, int groupName) {
    ResBuilder b;
    Bytes group;
    group.u16(0).u16(1).u16(entries.size());
    for (const auto& [side, bits, id] : entries) group.u8(side).u8(side).u8(0).u8(0).u16(1).u16(bits).u32(0).u16(id);
    b.Add(ResKey::Num(14), ResKey::Num(groupName), group.b);
    int id = 1;
    for (const auto& [side, bits, unused] : entries) {
      (void)unused;
      const size_t mask = static_cast<size_t>((side + 31) / 32 * 4) * side;
      const size_t colour = static_cast<size_t>((side * 32 + 31) / 32 * 4) * side;
      // Every image a different opaque grey, so the test can tell which was taken.
      std::vector<BYTE> pixels(colour, static_cast<BYTE>(id));
      b.Add(ResKey::Num(3), ResKey::Num(id++), IconDib(side, 32, {}, pixels, std::vector<BYTE>(mask, 0)));
    }
    bytes = b.bytes();
    handle = Win32RegisterModule(bytes.data(), static_cast<DWORD>(bytes.size()));
  }
};

int LoadedSide(HMODULE m, int group, int* grey) {
  HICON icon = LoadIconA(m, MAKEINTRESOURCE(group));
  int w = 0, h = 0;
  const DWORD* argb = nullptr;
  if (icon == nullptr || !Win32GetIconPixels(icon, &w, &h, &argb)) return 0;
  *grey = argb[0] & 0xFF;
  return w;
}

TEST(LoadIcon, PicksTheStandardSizeElseTheClosest) {
  const struct {
    std::vector<std::array<int, 3>> entries;
    int side, image;
  } cases[] = {
      {{{16, 32, 1}, {48, 32, 2}, {32, 32, 3}}, 32, 3},
      {{{24, 32, 1}, {64, 32, 2}}, 24, 1},
      {{{64, 32, 1}, {40, 32, 2}}, 40, 2},
  };
  int group = 300;
  for (const auto& c : cases) {
    static std::list<IconModule> keep;  // a module's bytes outlive the test
    const IconModule& m = keep.emplace_back(c.entries, group);
    int grey = 0;
    EXPECT_EQ(LoadedSide(m.handle, group, &grey), c.side);
    EXPECT_EQ(grey, c.image);
    ++group;
  }
}

TEST(LoadIcon, FailsForGroupsThatLeadNowhere) {
  static const IconModule missingImage({{32, 32, 9}}, 400);  // icon 9 does not exist
  static const IconModule empty({}, 401);
  int grey;
  EXPECT_EQ(LoadedSide(missingImage.handle, 400, &grey), 0);
  EXPECT_EQ(LoadedSide(empty.handle, 401, &grey), 0);
  EXPECT_EQ(LoadIconA(missingImage.handle, nullptr), nullptr);
}

// An extended template header with the given style, menu field and title.
std::vector<BYTE> Template(DWORD style, const std::vector<BYTE>& menu, WORD version = 1, WORD signature = 0xFFFF) {
  Bytes t;
  t.u16(version).u16(signature).u32(7).u32(0x100).u32(style).u16(2);
  t.u16(10).u16(static_cast<WORD>(-20)).u16(100).u16(50);
  t.b.insert(t.b.end(), menu.begin(), menu.end());
  t.text(u"");      // the standard dialog class
  t.text(u"Test");  // title
  if (style & DS_SETFONT) t.u16(12).u16(700).u8(1).u8(129).text(u"Face");
  return t.b;
}

TEST(DialogTemplate, ReadsTheFontOnlyWithSetFont) {
  DialogTemplate t;
  std::vector<BYTE> plain = Template(WS_POPUP, {0, 0});
  ASSERT_TRUE(Win32ParseDialogTemplate(plain.data(), static_cast<DWORD>(plain.size()), &t));
  EXPECT_EQ(t.helpID, 7u);
  EXPECT_EQ(t.cDlgItems, 2);
  EXPECT_EQ(t.y, -20);
  EXPECT_EQ(t.title, u"Test");
  EXPECT_EQ(t.pointsize, 0);
  EXPECT_EQ(t.typeface, u"");

  std::vector<BYTE> named = Template(WS_POPUP | DS_SETFONT, Bytes().text(u"MENU").b);
  ASSERT_TRUE(Win32ParseDialogTemplate(named.data(), static_cast<DWORD>(named.size()), &t));
  EXPECT_EQ(t.menu, u"MENU");
  EXPECT_EQ(t.pointsize, 12);
  EXPECT_EQ(t.weight, 700);
  EXPECT_EQ(t.italic, 1);
  EXPECT_EQ(t.charset, 129);
  EXPECT_EQ(t.typeface, u"Face");
}

TEST(DialogTemplate, RefusesWhatItCannotBuild) {
  const struct {
    const char* what;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"ordinal menu", Template(DS_SETFONT, {0xFF, 0xFF, 5, 0})},
      {"ordinal class", Template(DS_SETFONT, {0, 0, 0xFF, 0xFF, 0x81, 0})},
      {"old-style template", Template(DS_SETFONT, {0, 0}, 0, 0)},
      {"wrong signature", Template(DS_SETFONT, {0, 0}, 1, 0xFFFE)},
      {"unterminated face",
       [] {
         auto b = Template(DS_SETFONT, {0, 0});
         b.resize(b.size() - 2);
         return b;
       }()},
  };
  for (const auto& c : cases) {
    DialogTemplate t;
    EXPECT_FALSE(Win32ParseDialogTemplate(c.bytes.data(), static_cast<DWORD>(c.bytes.size()), &t)) << c.what;
  }
  DialogTemplate t;
  EXPECT_FALSE(Win32ParseDialogTemplate(nullptr, 0, &t));
}

}  // namespace
