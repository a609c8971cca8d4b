// The game's own resources, as the build compiled and linked them: every resource the
// game needs, with the exact headers, pixels, fields and version data it relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "res_builder.h"
#include "resource.h"
#include "win32/dialog_template.h"
#include "win32/icons.h"
#include "win32/res/icon_dib.h"
#include "win32/res/res_walk.h"
#include "win32/resources.h"
#include "winres_defs.h"

namespace {

std::pair<const BYTE*, DWORD> Resource(LPCSTR type, int id) {
  HMODULE self = GetModuleHandleA(nullptr);
  HRSRC r = FindResourceA(self, MAKEINTRESOURCE(id), type);
  if (r == nullptr) return {nullptr, 0};
  return {static_cast<const BYTE*>(LockResource(LoadResource(self, r))), SizeofResource(self, r)};
}

TEST(EmbeddedRes, HoldsExactlyTheGamesResourcesAllInKorean) {
  ASSERT_NE(&win32_module_resources_size, nullptr);
  const BYTE* bytes = win32_module_resources;
  const size_t size = win32_module_resources_size;
  ASSERT_TRUE(ResValidate(bytes, size));
  std::set<std::pair<int, int>> found;
  ResEntry e;
  for (size_t at = 32; at < size; at = e.next) {
    ASSERT_TRUE(ResReadEntry(bytes, size, at, &e));
    ASSERT_TRUE(e.type.isOrdinal && e.name.isOrdinal);
    EXPECT_EQ(e.languageId, 0x0412) << e.type.ordinal << "/" << e.name.ordinal;
    found.insert({e.type.ordinal, e.name.ordinal});
  }
  const std::set<std::pair<int, int>> expected = {{5, IDD_GAME}, {14, IDI_GAME},  {3, 1},          {3, 2},
                                                  {2, IDB_SHIP}, {2, IDB_BULLET}, {2, IDB_HOMING}, {16, 1}};
  EXPECT_EQ(found, expected);
}

// A packed DIB as the game's surfaces load it: info header, then rows bottom-up.
struct Dib {
  const BYTE* p;
  DWORD size;
  LONG width() const { return static_cast<LONG>(GetU32(p + 4)); }
  LONG height() const { return static_cast<LONG>(GetU32(p + 8)); }
  // Red, green, blue of the pixel at (x, y), y counted from the top as displayed.
  std::vector<int> rgb(int x, int y) const {
    const size_t stride = (static_cast<size_t>(width()) * 3 + 3) / 4 * 4;
    const BYTE* q = p + 40 + stride * (height() - 1 - y) + 3 * x;
    return {q[2], q[1], q[0]};
  }
};

TEST(EmbeddedRes, BitmapHeadersAreThe24BitOnesTheSurfacesExpect) {
  const struct {
    int id;
    LONG width, height;
    DWORD imageSize;
  } cases[] = {{IDB_SHIP, 400, 16, 19200}, {IDB_BULLET, 4, 4, 48}, {IDB_HOMING, 4, 4, 48}};
  for (const auto& c : cases) {
    auto [p, size] = Resource(RT_BITMAP, c.id);
    ASSERT_NE(p, nullptr) << c.id;
    ASSERT_EQ(size, 40 + c.imageSize) << c.id;  // no file header, no colour table
    EXPECT_EQ(GetU32(p), 40u);
    EXPECT_EQ(static_cast<LONG>(GetU32(p + 4)), c.width);
    EXPECT_EQ(static_cast<LONG>(GetU32(p + 8)), c.height);  // positive: bottom-up
    EXPECT_EQ(GetU16(p + 12), 1);                           // planes
    EXPECT_EQ(GetU16(p + 14), 24);                          // bits per pixel
    EXPECT_EQ(GetU32(p + 16), static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(GetU32(p + 20), c.imageSize);
    EXPECT_EQ(GetU32(p + 24), 2834u);
    EXPECT_EQ(GetU32(p + 28), 2834u);
    EXPECT_EQ(GetU32(p + 32), 0u);  // no colours used: no table
  }
}

TEST(EmbeddedRes, BulletImagesHaveTheirExactPixels) {
  using Row = std::vector<std::vector<int>>;
  const std::vector<Row> bullet = {
      {{0, 0, 0}, {255, 0, 0}, {255, 0, 0}, {0, 0, 0}},
      {{255, 0, 0}, {255, 254, 252}, {255, 254, 0}, {255, 0, 0}},
      {{255, 0, 0}, {255, 254, 0}, {255, 254, 0}, {128, 0, 0}},
      {{0, 0, 0}, {255, 0, 0}, {128, 0, 0}, {0, 0, 0}},
  };
  const std::vector<Row> homing = {
      {{0, 0, 0}, {0, 0, 255}, {0, 0, 255}, {0, 0, 0}},
      {{0, 0, 255}, {255, 255, 255}, {0, 128, 255}, {0, 0, 255}},
      {{0, 0, 255}, {0, 128, 255}, {0, 128, 255}, {0, 0, 128}},
      {{0, 0, 0}, {0, 0, 255}, {0, 0, 128}, {0, 0, 0}},
  };
  for (const auto& [id, rows] : {std::pair{IDB_BULLET, bullet}, std::pair{IDB_HOMING, homing}}) {
    auto [p, size] = Resource(RT_BITMAP, id);
    ASSERT_NE(p, nullptr);
    const Dib dib{p, size};
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(dib.rgb(x, y), rows[y][x]) << id << " at " << x << "," << y;
  }
}

TEST(EmbeddedRes, ShipStripIsTwentyFiveKeyedFramesOfShadedArt) {
  auto [p, size] = Resource(RT_BITMAP, IDB_SHIP);
  ASSERT_NE(p, nullptr);
  const Dib dib{p, size};
  auto isKey = [&](int x, int y) { return dib.rgb(x, y) == std::vector<int>{0, 0, 0}; };
  std::set<std::vector<int>> colours;
  int nearBlack = 0;
  for (int frame = 0; frame < 25; ++frame) {
    int drawn = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = frame * 16; x < frame * 16 + 16; ++x) {
        if (isKey(x, y)) {
          // A key pixel walled in by drawn ones would be a hole through the ship.
          const bool walled = y > 0 && y < 15 && x % 16 != 0 && x % 16 != 15 && !isKey(x - 1, y) && !isKey(x + 1, y) &&
                              !isKey(x, y - 1) && !isKey(x, y + 1);
          EXPECT_FALSE(walled) << "hole in frame " << frame << " at " << x % 16 << "," << y;
          continue;
        }
        ++drawn;
        const std::vector<int> c = dib.rgb(x, y);
        colours.insert(c);
        if (std::max({c[0], c[1], c[2]}) <= 8) ++nearBlack;
      }
    }
    // The ship fills a good part of its frame, and stays off the frame's corners.
    EXPECT_GT(drawn, 90) << "frame " << frame;
    for (auto [cx, cy] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}})
      EXPECT_TRUE(isKey(frame * 16 + cx, cy)) << "frame " << frame;
  }
  EXPECT_GT(colours.size(), 1800u);
  EXPECT_GT(nearBlack, 0) << "soft edges should leave near-black pixels that are drawn";
}

TEST(EmbeddedRes, IconGroupHoldsThe32And16PixelImages) {
  auto [group, size] = Resource(RT_GROUP_ICON, IDI_GAME);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(size, 6u + 2 * 14);
  EXPECT_EQ(GetU16(group), 0);
  EXPECT_EQ(GetU16(group + 2), 1);
  EXPECT_EQ(GetU16(group + 4), 2);
  const struct { int side, bytes, id; } images[] = {{32, 744, 1}, {16, 296, 2}};
  std::vector<IconPixels> decoded;
  for (int i = 0; i < 2; ++i) {
    const BYTE* e = group + 6 + 14 * i;
    EXPECT_EQ(e[0], images[i].side);
    EXPECT_EQ(e[1], images[i].side);
    EXPECT_EQ(e[2], 16);          // colours
    EXPECT_EQ(GetU16(e + 6), 4);  // bits per pixel
    EXPECT_EQ(GetU32(e + 8), static_cast<DWORD>(images[i].bytes));
    EXPECT_EQ(GetU16(e + 12), images[i].id);
    auto [image, imageSize] = Resource(RT_ICON, images[i].id);
    ASSERT_EQ(imageSize, static_cast<DWORD>(images[i].bytes));
    EXPECT_EQ(static_cast<LONG>(GetU32(image + 8)), 2 * images[i].side);  // colour rows and mask rows
    IconPixels px;
    ASSERT_TRUE(DecodeIconDib(image, imageSize, &px));
    decoded.push_back(px);
  }
  // The large image is the small one with every pixel doubled.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(decoded[0].argb[y * 32 + x], decoded[1].argb[(y / 2) * 16 + x / 2]) << x << "," << y;
}

TEST(EmbeddedRes, LoadIconGivesTheSharedStandardSizeImage) {
  HMODULE self = GetModuleHandleA(nullptr);
  HICON icon = LoadIconA(self, MAKEINTRESOURCE(IDI_GAME));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIconA(self, MAKEINTRESOURCE(IDI_GAME)), icon);
  EXPECT_EQ(LoadIconA(self, "#128"), icon);
  int w = 0, h = 0;
  const DWORD* argb = nullptr;
  ASSERT_TRUE(Win32GetIconPixels(icon, &w, &h, &argb));
  ASSERT_EQ(w, 32);
  ASSERT_EQ(h, 32);
  for (int at : {0, 31, 31 * 32, 32 * 32 - 1}) EXPECT_EQ(argb[at] >> 24, 0u) << "corner " << at;
  int opaque = 0;
  bool blue = false, white = false;
  for (int i = 0; i < 32 * 32; ++i) {
    if (argb[i] >> 24 == 0) continue;
    ++opaque;
    blue = blue || argb[i] == 0xFF0000FFu;
    white = white || argb[i] == 0xFFFFFFFFu;
  }
  EXPECT_GT(opaque, 200);
  EXPECT_TRUE(blue && white) << "a white ship with a blue cockpit";
  EXPECT_EQ(LoadIconA(self, MAKEINTRESOURCE(IDB_SHIP)), nullptr);  // not an icon group
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCE(IDI_GAME)), nullptr);
  int notAnIcon = 0;
  EXPECT_FALSE(Win32GetIconPixels(reinterpret_cast<HICON>(&notAnIcon), &w, &h, &argb));
}

// The window manager gets every image of the group, not just the standard size's.
TEST(EmbeddedRes, TheIconsGroupGivesBothImagesLargestFirst) {
  HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(IDI_GAME));
  ASSERT_NE(icon, nullptr);
  int w = 0, h = 0;
  const DWORD* standard = nullptr;
  ASSERT_TRUE(Win32GetIconPixels(icon, &w, &h, &standard));
  const DWORD* large = nullptr;
  const DWORD* small = nullptr;
  ASSERT_TRUE(Win32GetIconGroupImage(icon, 0, &w, &h, &large));
  EXPECT_EQ(w * 100 + h, 3232);
  ASSERT_TRUE(Win32GetIconGroupImage(icon, 1, &w, &h, &small));
  EXPECT_EQ(w * 100 + h, 1616);
  EXPECT_FALSE(Win32GetIconGroupImage(icon, 2, &w, &h, &small));
  EXPECT_FALSE(Win32GetIconGroupImage(icon, -1, &w, &h, &small));
  EXPECT_TRUE(std::equal(large, large + 32 * 32, standard));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(large[y * 32 + x], small[(y / 2) * 16 + x / 2]) << x << "," << y;
  int notAnIcon = 0;
  EXPECT_FALSE(Win32GetIconGroupImage(reinterpret_cast<HICON>(&notAnIcon), 0, &w, &h, &small));
}

TEST(EmbeddedRes, DialogTemplateDecodesToTheGameWindowsFields) {
  auto [p, size] = Resource(RT_DIALOG, IDD_GAME);
  ASSERT_NE(p, nullptr);
  DialogTemplate t;
  ASSERT_TRUE(Win32ParseDialogTemplate(p, size, &t));
  EXPECT_EQ(t.dlgVer, 1);
  EXPECT_EQ(t.signature, 0xFFFF);
  EXPECT_EQ(t.helpID, 0u);
  EXPECT_EQ(t.exStyle, 0x00040000u);
  EXPECT_EQ(t.style, 0x90C800C0u);
  EXPECT_EQ(t.style, static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
  EXPECT_EQ(t.cDlgItems, 0);
  EXPECT_EQ(t.x, 0);
  EXPECT_EQ(t.y, 0);
  EXPECT_EQ(t.cx, 230);
  EXPECT_EQ(t.cy, 223);
  EXPECT_EQ(t.menu, u"");
  EXPECT_EQ(t.windowClass, u"");
  EXPECT_EQ(t.title, u"Pellux 1.0 BETA");
  EXPECT_EQ(t.pointsize, 9);
  EXPECT_EQ(t.weight, 0);
  EXPECT_EQ(t.italic, 0);
  EXPECT_EQ(t.charset, 1);
  EXPECT_EQ(t.typeface, (std::u16string{0xAD74, 0xB9BC}));  // 굴림

  // Every shorter prefix is refused, reading no further than its length.
  for (DWORD len = 0; len < size; ++len) {
    std::vector<BYTE> cut(p, p + len);
    DialogTemplate partial;
    EXPECT_FALSE(Win32ParseDialogTemplate(cut.data(), len, &partial)) << len;
  }
}

// The version block: a tree of nodes, each WORD length, WORD value length, WORD type,
// a UTF-16 key, padding, the value, padding, then its children.
struct VersionNode {
  std::u16string key;
  const BYTE* value = nullptr;
  WORD valueLength = 0;
  WORD type = 0;
  std::vector<VersionNode> children;
};

size_t Align4(size_t n) { return (n + 3) & ~size_t{3}; }

bool ParseVersionNode(const BYTE* p, size_t size, VersionNode* out, size_t* length) {
  if (size < 6) return false;
  const size_t total = GetU16(p);
  if (total < 6 || total > size) return false;
  out->valueLength = GetU16(p + 2);
  out->type = GetU16(p + 4);
  size_t at = 6;
  for (;; at += 2) {
    if (at + 2 > total) return false;
    if (GetU16(p + at) == 0) break;
    out->key.push_back(static_cast<char16_t>(GetU16(p + at)));
  }
  at = Align4(at + 2);
  const size_t valueBytes = out->type == 1 ? 2u * out->valueLength : out->valueLength;
  if (at + valueBytes > total) return false;
  out->value = p + at;
  at = Align4(at + valueBytes);
  while (at < total) {
    VersionNode child;
    size_t used;
    if (!ParseVersionNode(p + at, total - at, &child, &used)) return false;
    out->children.push_back(std::move(child));
    at = Align4(at + used);
  }
  *length = total;
  return true;
}

const VersionNode* Child(const VersionNode& n, const std::u16string& key) {
  for (const VersionNode& c : n.children)
    if (c.key == key) return &c;
  return nullptr;
}

std::u16string Text(const VersionNode& n) {
  std::u16string s;
  for (WORD i = 0; i < n.valueLength; ++i) {
    const WORD unit = GetU16(n.value + 2 * i);
    if (unit == 0) break;
    s.push_back(static_cast<char16_t>(unit));
  }
  return s;
}

TEST(EmbeddedRes, VersionBlockReadsOneZeroZeroOneInKorean) {
  auto [p, size] = Resource(RT_VERSION, VS_VERSION_INFO);
  ASSERT_NE(p, nullptr);
  VersionNode root;
  size_t used;
  ASSERT_TRUE(ParseVersionNode(p, size, &root, &used));
  EXPECT_EQ(root.key, u"VS_VERSION_INFO");
  ASSERT_EQ(root.valueLength, 52);  // VS_FIXEDFILEINFO
  const BYTE* fixed = root.value;
  EXPECT_EQ(GetU32(fixed), 0xFEEF04BDu);
  EXPECT_EQ(GetU32(fixed + 8), 0x00010000u);   // file version 1.0
  EXPECT_EQ(GetU32(fixed + 12), 0x00000001u);  //              .0.1
  EXPECT_EQ(GetU32(fixed + 16), 0x00010000u);  // product version
  EXPECT_EQ(GetU32(fixed + 20), 0x00000001u);
  EXPECT_EQ(GetU32(fixed + 24), static_cast<DWORD>(VS_FFI_FILEFLAGSMASK));
  EXPECT_EQ(GetU32(fixed + 28), 0u);  // no flags: not a debug or prerelease build
  EXPECT_EQ(GetU32(fixed + 32), static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(GetU32(fixed + 36), static_cast<DWORD>(VFT_APP));

  const VersionNode* strings = Child(root, u"StringFileInfo");
  ASSERT_NE(strings, nullptr);
  ASSERT_EQ(strings->children.size(), 1u);
  const VersionNode& table = strings->children[0];
  EXPECT_EQ(table.key, u"041204b0");
  const std::pair<std::u16string, std::u16string> entries[] = {
      {u"FileVersion", u"1, 0, 0, 1"}, {u"ProductVersion", u"1, 0, 0, 1"}, {u"FileDescription", u"Pellux"},
      {u"InternalName", u"Pellux"},    {u"ProductName", u"Pellux"},        {u"OriginalFilename", u"Pellux"},
  };
  for (const auto& [key, value] : entries) {
    const VersionNode* n = Child(table, key);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(Text(*n), value);
  }

  const VersionNode* vars = Child(root, u"VarFileInfo");
  ASSERT_NE(vars, nullptr);
  const VersionNode* translation = Child(*vars, u"Translation");
  ASSERT_NE(translation, nullptr);
  ASSERT_EQ(translation->valueLength, 4);
  EXPECT_EQ(GetU16(translation->value), 0x0412);
  EXPECT_EQ(GetU16(translation->value + 2), 0x04B0);
}

}  // namespace
