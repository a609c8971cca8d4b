// The game's own compiled resources with one entry broken at a time, and what the game
// then gets for each thing it asks for: the dialog template, the icon and the three
// bitmaps (through CDibSurface, as the renderer loads them). One table; the walker's own
// corner cases are in the resource layer's tests. What cannot be read is missing, never
// half there: a refused template leaves its output alone, a refused bitmap leaves the
// surface without bitmap or DC.
#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <string>

#include "bytes.h"
#include "gfx/dib_surface.h"
#include "res/resource.h"
#include "win32/dialog_template.h"
#include "win32/icons.h"
#include "win32/res/res_walk.h"
#include "win32/resources.h"

namespace {

using rel::Bytes;
using rel::Peek32;
using rel::Poke16;
using rel::Poke32;

// Where the entries of the compiled .res lie (header offsets and data offsets).
struct Layout {
  ResEntry dialog, icon1, group, ship, bullet, homing, version;
};

const Bytes& Compiled() {
  static const Bytes bytes(win32_module_resources, win32_module_resources + win32_module_resources_size);
  return bytes;
}

ResEntry Entry(WORD type, WORD name) {
  ResEntry e;
  const Bytes& b = Compiled();
  EXPECT_TRUE(ResFind(b.data(), b.size(), ResId{type, nullptr}, ResId{name, nullptr}, &e)) << type << "/" << name;
  return e;
}

const Layout& TheLayout() {
  static const Layout layout{Entry(5, IDD_GAME),   Entry(3, 1),          Entry(14, IDI_GAME), Entry(2, IDB_SHIP),
                             Entry(2, IDB_BULLET), Entry(2, IDB_HOMING), Entry(16, 1)};
  return layout;
}

struct Found {
  bool module, dialog, icon, ship, bullet, homing;
  bool operator==(const Found&) const = default;
};

std::string Describe(const Found& f) {
  std::string s;
  s += f.module ? "module " : "-module ";
  s += f.dialog ? "dialog " : "-dialog ";
  s += f.icon ? "icon " : "-icon ";
  s += f.ship ? "ship " : "-ship ";
  s += f.bullet ? "bullet " : "-bullet ";
  s += f.homing ? "homing" : "-homing";
  return s;
}

// A bitmap through the game's own path; a refusal must leave the surface empty.
bool LoadsBitmap(HMODULE module, UINT id, int cx, int cy) {
  HINSTANCE saved = CDibSurface::s_hInstance;
  CDibSurface::s_hInstance = module;
  CDibSurface surface;
  EXPECT_TRUE(surface.Create(2, 2, FORMAT_24BPP, 0));
  BOOL loaded = surface.LoadBitmap(id);
  CDibSurface::s_hInstance = saved;
  if (!loaded) {
    EXPECT_FALSE(surface.m_bValid) << id;
    EXPECT_EQ(surface.m_dc.GetSafeHdc(), nullptr) << id;
    EXPECT_EQ(surface.GetScanLine(0), nullptr) << id;
    return false;
  }
  EXPECT_EQ(surface.m_cx, cx) << id;
  EXPECT_EQ(surface.m_cy, cy) << id;
  EXPECT_EQ(surface.m_nFormat, FORMAT_24BPP) << id;
  return true;
}

bool ReadsDialog(HMODULE module) {
  HRSRC found = FindResourceA(module, MAKEINTRESOURCE(IDD_GAME), RT_DIALOG);
  if (found == nullptr) return false;
  const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
  DialogTemplate t;
  t.title = u"untouched";
  t.style = 0xDEADBEEF;
  if (Win32ParseDialogTemplate(data, SizeofResource(module, found), &t)) return t.title == u"Pellux 1.0 BETA";
  EXPECT_EQ(t.title, u"untouched");
  EXPECT_EQ(t.style, 0xDEADBEEFu);
  return false;
}

Found WhatTheGameFinds(const Bytes& bytes) {
  static std::list<Bytes> keep;  // a module's bytes outlive it, and modules live for ever
  const Bytes& kept = keep.emplace_back(bytes);
  HMODULE m = Win32RegisterModule(kept.data(), static_cast<DWORD>(kept.size()));
  if (m == nullptr) return {};
  return {true,
          ReadsDialog(m),
          LoadIconA(m, MAKEINTRESOURCE(IDI_GAME)) != nullptr,
          LoadsBitmap(m, IDB_SHIP, 400, 16),
          LoadsBitmap(m, IDB_BULLET, 4, 4),
          LoadsBitmap(m, IDB_HOMING, 4, 4)};
}

TEST(BadInputRes, EachBrokenEntryCostsWhatItMust) {
  const Layout& at = TheLayout();
  const Found all{true, true, true, true, true, true};
  const Found none{true, false, false, false, false, false};
  const Found noBitmaps{true, true, true, false, false, false};
  using Damage = std::function<void(Bytes&)>;
  struct Case {
    std::string what;
    Damage damage;
    Found found;
  };
  const Case cases[] = {
      {"as compiled", [](Bytes&) {}, all},
      {"the opening entry gives itself data", [](Bytes& b) { Poke32(b, 0, 4); }, Found{}},
      // A broken entry ends the walk: it hides everything after it.
      {"the dialog's data size runs past the end", [&](Bytes& b) { Poke32(b, at.dialog.offset, 0x100000); }, none},
      {"the ship's header size is not a multiple of 4", [&](Bytes& b) { Poke32(b, at.ship.offset + 4, 34); },
       noBitmaps},
      {"the file cut inside the ship's pixels", [&](Bytes& b) { b.resize(at.ship.dataOffset + 100); }, noBitmaps},
      {"the version block's data size runs past the end", [&](Bytes& b) { Poke32(b, at.version.offset, 0x100000); },
       all},
      // Broken data inside a sound entry costs that resource only.
      {"the dialog template a byte short: its face name unterminated",
       [&](Bytes& b) { Poke32(b, at.dialog.offset, at.dialog.dataSize - 1); },
       Found{true, false, true, true, true, true}},
      // The group's 32 x 32 image is the one taken; a broken one is no icon.
      {"the 32 x 32 icon image claims 4000 colours", [&](Bytes& b) { Poke32(b, at.icon1.dataOffset + 32, 4000); },
       Found{true, true, false, true, true, true}},
      {"the icon group claims 5 images and holds 2", [&](Bytes& b) { Poke16(b, at.group.dataOffset + 4, 5); },
       Found{true, true, false, true, true, true}},
      {"the ship at 0 bits per pixel", [&](Bytes& b) { Poke16(b, at.ship.dataOffset + 14, 0); },
       Found{true, true, true, false, true, true}},
      {"the ship claims a 17th row that is not there", [&](Bytes& b) { Poke32(b, at.ship.dataOffset + 8, 17); },
       Found{true, true, true, false, true, true}},
      {"the bullet's info header 41 bytes long", [&](Bytes& b) { Poke32(b, at.bullet.dataOffset, 41); },
       Found{true, true, true, true, false, true}},
      {"the homing bullet at 8 bits, its 256 colours not there",
       [&](Bytes& b) { Poke16(b, at.homing.dataOffset + 14, 8); }, Found{true, true, true, true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes broken = Compiled();
    c.damage(broken);
    Found found = WhatTheGameFinds(broken);
    EXPECT_EQ(found, c.found) << "found: " << Describe(found) << "\nwanted: " << Describe(c.found);
  }
}

// A bitmap stored top-down comes out as the same picture as the one stored bottom-up:
// the surface's rows (bottom-up, m_cy positive) are the same.
TEST(BadInputRes, TopDownShipLoadsTheRightWayUp) {
  const Layout& at = TheLayout();
  Bytes flipped = Compiled();
  const size_t header = Peek32(flipped, at.ship.dataOffset), stride = 1200, rows = 16;
  Poke32(flipped, at.ship.dataOffset + 8, static_cast<uint32_t>(-16));
  const size_t pixels = at.ship.dataOffset + header;
  for (size_t y = 0; y < rows; ++y) {
    std::copy_n(Compiled().begin() + static_cast<long>(pixels + y * stride), stride,
                flipped.begin() + static_cast<long>(pixels + (rows - 1 - y) * stride));
  }
  static std::list<Bytes> keep;
  const Bytes& kept = keep.emplace_back(flipped);
  HMODULE m = Win32RegisterModule(kept.data(), static_cast<DWORD>(kept.size()));
  ASSERT_NE(m, nullptr);

  HINSTANCE saved = CDibSurface::s_hInstance;
  CDibSurface upright, topDown;
  CDibSurface::s_hInstance = GetModuleHandleA(nullptr);
  ASSERT_TRUE(upright.LoadBitmap(IDB_SHIP));
  CDibSurface::s_hInstance = m;
  ASSERT_TRUE(topDown.LoadBitmap(IDB_SHIP));
  CDibSurface::s_hInstance = saved;
  ASSERT_EQ(topDown.m_cy, 16);
  for (int y = 0; y < 16; ++y) {
    ASSERT_NE(topDown.GetScanLine(y), nullptr);
    EXPECT_EQ(memcmp(topDown.GetScanLine(y), upright.GetScanLine(y), stride), 0) << "row " << y;
  }
}

}  // namespace
