// The framework's drawing wrappers: ownership of handles, temporaries, font selection.
#include <gtest/gtest.h>

#include <thread>

#include "afx/cdc.h"
#include "afx/gdiobj.h"
#include "canvas.h"

namespace {

bool Alive(HGDIOBJ h) { return GetObjectType(h) != 0; }

TEST(AfxCdc, OwnsItsDcUntilDetached) {
  HDC kept;
  {
    CDC dc;
    EXPECT_EQ(dc.Attach(nullptr), FALSE);
    EXPECT_EQ(dc.DeleteDC(), FALSE);
    ASSERT_EQ(dc.CreateCompatibleDC(nullptr), TRUE);
    HDC extra = CreateCompatibleDC(nullptr);
    EXPECT_EQ(dc.Attach(extra), FALSE);  // it already holds one
    DeleteDC(extra);
    kept = dc.Detach();
    EXPECT_EQ(dc.m_hDC, nullptr);
    EXPECT_TRUE(Alive(kept));
    ASSERT_EQ(dc.Attach(kept), TRUE);
    EXPECT_EQ(dc.GetSafeHdc(), kept);
  }
  EXPECT_FALSE(Alive(kept));  // the destructor deleted it
}

TEST(AfxCdc, TemporariesWrapWithoutOwning) {
  Canvas a(1, 1, 24), b(1, 1, 24);
  CDC* ta = CDC::FromHandle(a.dc());
  EXPECT_EQ(ta->m_hDC, a.dc());
  EXPECT_EQ(CDC::FromHandle(a.dc()), ta);  // the same handle, the same wrapper
  EXPECT_NE(CDC::FromHandle(b.dc()), ta);
  EXPECT_EQ(CDC::FromHandle(nullptr), nullptr);
  // Cycling many handles through the pool re-targets wrappers but deletes nothing.
  std::vector<HDC> many;
  for (int i = 0; i < 40; ++i) {
    many.push_back(CreateCompatibleDC(nullptr));
    EXPECT_EQ(CDC::FromHandle(many.back())->m_hDC, many.back());
  }
  EXPECT_TRUE(Alive(a.dc()));
  for (HDC h : many) EXPECT_TRUE(Alive(h));
  // A thread's pool goes with the thread, again without deleting.
  std::thread([&] { CDC::FromHandle(a.dc()); }).join();
  EXPECT_TRUE(Alive(a.dc()));
  for (HDC h : many) DeleteDC(h);
}

TEST(AfxCdc, DrawsThroughItsDc) {
  Canvas canvas(6, 4, 24);
  CDC* dc = CDC::FromHandle(canvas.dc());
  dc->FillSolidRect(1, 1, 3, 2, RGB(0, 255, 0));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(dc->GetPixel(x, y), x >= 1 && x < 4 && y >= 1 && y < 3 ? RGB(0, 255, 0) : 0u) << x << "," << y;
  dc->FillSolidRect(INT_MAX - 1, 0, INT_MAX, 1, 0);  // reaches past any int: clipped, no overflow
  EXPECT_EQ(dc->SetPixel(POINT{5, 3}, RGB(1, 2, 3)), RGB(1, 2, 3));

  Canvas target(6, 4, 24);
  CDC* out = CDC::FromHandle(target.dc());
  EXPECT_EQ(out->BitBlt(0, 0, 6, 4, dc, 0, 0, SRCCOPY), TRUE);
  EXPECT_EQ(out->GetPixel(2, 2), RGB(0, 255, 0));
  EXPECT_EQ(out->GetPixel(5, 3), RGB(1, 2, 3));
  EXPECT_EQ(out->BitBlt(0, 0, 6, 4, nullptr, 0, 0, SRCCOPY), FALSE);
  EXPECT_EQ(out->SetBkMode(TRANSPARENT), OPAQUE);
  EXPECT_EQ(out->SetTextColor(0xFFFFFF), 0u);
}

TEST(AfxCfont, SelectReturnsThePreviousFontAndTheFontDiesWithItsObject) {
  HFONT handle;
  Canvas canvas(2, 2, 24);
  CDC* dc = CDC::FromHandle(canvas.dc());
  HGDIOBJ stock = GetCurrentObject(canvas.dc(), OBJ_FONT);
  {
    CFont font;
    ASSERT_EQ(font.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, ""), TRUE);
    handle = font;
    EXPECT_EQ(font.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, ""), FALSE);
    EXPECT_EQ(font.GetSafeHandle(), handle);

    CFont* previous = dc->SelectObject(&font);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->m_hObject, stock);
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), handle);
    EXPECT_EQ(dc->SelectObject(previous), CFont::FromHandle(handle));
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), stock);
    EXPECT_EQ(dc->SelectObject(static_cast<CFont*>(nullptr)), nullptr);
    EXPECT_TRUE(Alive(stock));  // a temporary deletes nothing
  }
  EXPECT_FALSE(Alive(handle));

  // The bitmap a section replaces is handed back as a temporary object, not kept.
  Canvas other(1, 1, 24);
  HDC dc2 = CreateCompatibleDC(nullptr);
  CGdiObject* replaced = CDC::SelectGdiObject(dc2, GetCurrentObject(dc2, OBJ_BITMAP));
  ASSERT_NE(replaced, nullptr);
  EXPECT_EQ(GetObjectType(replaced->m_hObject), static_cast<DWORD>(OBJ_BITMAP));
  DeleteDC(dc2);
}

TEST(AfxCgdiobject, AttachDetachDelete) {
  CGdiObject object;
  EXPECT_EQ(object.DeleteObject(), FALSE);
  EXPECT_EQ(object.Attach(nullptr), FALSE);
  HBRUSH brush = CreateSolidBrush(0);
  ASSERT_EQ(object.Attach(brush), TRUE);
  EXPECT_EQ(object.Attach(brush), FALSE);
  EXPECT_EQ(object.Detach(), brush);
  EXPECT_TRUE(Alive(brush));
  object.Attach(brush);
  EXPECT_EQ(object.DeleteObject(), TRUE);
  EXPECT_FALSE(Alive(brush));
  EXPECT_EQ(object.GetSafeHandle(), nullptr);
}

}  // namespace
