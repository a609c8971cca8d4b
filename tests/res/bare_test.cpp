// A binary linked without the game's resources: its main module is the first one it
// registers, as unit tests with resource tables of their own rely on.
#include <gtest/gtest.h>

#include "res_builder.h"
#include "win32/resources.h"

namespace {

TEST(BareModule, FirstRegisteredModuleIsTheProgramsOwn) {
  ASSERT_EQ(&win32_module_resources_size, nullptr) << "this test must not link the game's resources";
  ResBuilder first, second;
  first.Add(ResKey::Num(2), ResKey::Num(1), {1});
  second.Add(ResKey::Num(2), ResKey::Num(1), {2});
  static const std::vector<BYTE> a = first.bytes(), b = second.bytes();
  HMODULE ma = Win32RegisterModule(a.data(), static_cast<DWORD>(a.size()));
  HMODULE mb = Win32RegisterModule(b.data(), static_cast<DWORD>(b.size()));
  ASSERT_NE(ma, nullptr);
  ASSERT_NE(mb, nullptr);
  EXPECT_NE(ma, mb);
  EXPECT_EQ(GetModuleHandleA(nullptr), ma);
  EXPECT_EQ(GetModuleHandleA("pellux"), nullptr);
  // A NULL module means the program's own.
  HRSRC r = FindResourceA(nullptr, MAKEINTRESOURCE(1), RT_BITMAP);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(*static_cast<const BYTE*>(LockResource(LoadResource(nullptr, r))), 1);
}

}  // namespace
