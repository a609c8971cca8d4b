#include <gtest/gtest.h>

#include <string>

#include "afx/cstring.h"
#include "heap_counter.h"

TEST(CString, ConstructsCopiesAndCompares) {
  CString empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.GetLength(), 0);
  EXPECT_STREQ(static_cast<LPCTSTR>(empty), "");
  EXPECT_TRUE(CString(static_cast<LPCTSTR>(NULL)).IsEmpty());

  CString a("\xC1\xD8\x20\xBA\xF1");  // code page bytes pass through untouched
  EXPECT_EQ(a.GetLength(), 5);
  CString b(a);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(b == "\xC1\xD8\x20\xBA\xF1");
  EXPECT_TRUE("\xC1\xD8\x20\xBA\xF1" == b);
  EXPECT_TRUE(b != "\xC1\xD8");
  EXPECT_TRUE(empty == "");
  EXPECT_TRUE(empty == static_cast<LPCTSTR>(NULL));

  b = "";
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(a.GetLength(), 5) << "a copy is independent of its source";
  b = a;
  const CString& same = b;  // through a reference: the compiler would refuse b = b
  b = same;                 // self-assignment keeps the text
  EXPECT_TRUE(b == a);
}

TEST(CString, LongTextsSurviveCopyAndAssignment) {
  std::string long_text(1000, 'x');
  CString a(long_text.c_str());
  CString b(a);
  CString c;
  c = a;
  a = "short";
  EXPECT_EQ(std::string(b), long_text);
  EXPECT_EQ(std::string(c), long_text);
  EXPECT_TRUE(a == "short");
  // Assigning a tail of the string's own bytes.
  c = static_cast<LPCTSTR>(c) + 990;
  EXPECT_EQ(std::string(c), std::string(10, 'x'));
}

TEST(CString, FormatGivesPrintfResults) {
  struct Case {
    const char* format;
    double d;
    int n;
    const char* expected;
  };
  const Case cases[] = {
      {"%.2f\xC3\xCA", 12.34, 0, "12.34\xC3\xCA"},
      {"%.2f\xC3\xCA", 0.0, 0, "0.00\xC3\xCA"},
      {"%.2f\xC3\xCA", 4294967.25, 0, "4294967.25\xC3\xCA"},
      {"%.2f|%d", 0.005, 50, "0.01|50"},
      {"%.2f|%d", -1.5, -7, "-1.50|-7"},
  };
  for (const Case& c : cases) {
    CString s;
    s.Format(c.format, c.d, c.n);
    EXPECT_STREQ(static_cast<LPCTSTR>(s), c.expected) << c.format;
    EXPECT_EQ(s.GetLength(), static_cast<int>(strlen(c.expected)));
  }
  CString count;
  count.Format("\xC3\xD1\xBE\xCB:%d", 1850);
  EXPECT_TRUE(count == "\xC3\xD1\xBE\xCB:1850");
}

TEST(CString, FormatGrowsForLongResultsAndReadsArgumentsFirst) {
  std::string part(300, 'a');
  CString s;
  s.Format("%s-%s", part.c_str(), part.c_str());
  EXPECT_EQ(std::string(s), part + "-" + part);
  // Arguments that point into the string itself, short and long.
  CString t("ab");
  t.Format("%s%s", static_cast<LPCTSTR>(t), static_cast<LPCTSTR>(t));
  EXPECT_TRUE(t == "abab");
  s.Format("%s+%s", static_cast<LPCTSTR>(s), "z");
  EXPECT_EQ(std::string(s), part + "-" + part + "+z");
}

// Results about the size of the first try's buffer, each ending in a mark that a cut would lose.
TEST(CString, FormatKeepsTheLastCharacterAtEveryLengthAroundItsFirstBuffer) {
  for (size_t length : {254u, 255u, 256u, 257u, 258u}) {
    const std::string text = std::string(length - 1, 'a') + 'z';
    CString s;
    s.Format("%s", text.c_str());
    EXPECT_EQ(std::string(s), text) << length;
    EXPECT_EQ(static_cast<size_t>(s.GetLength()), length);
  }
}

TEST(CString, FormatWithinCapacityDoesNotAllocate) {
  CString inline_text;
  size_t before = HeapAllocations();
  for (int i = 0; i < 1000; ++i) inline_text.Format("%.2f\xC3\xCA", i * 3.33);
  EXPECT_EQ(HeapAllocations(), before) << "short texts stay inside the object";

  CString heap_text;
  heap_text.Format("%0200d", 1);
  LPCTSTR buffer = heap_text;
  before = HeapAllocations();
  for (int i = 0; i < 1000; ++i) heap_text.Format("%0*d", 1 + i % 200, i);
  EXPECT_EQ(HeapAllocations(), before) << "a heap buffer is reused while the text fits";
  EXPECT_EQ(static_cast<LPCTSTR>(heap_text), buffer);
}
