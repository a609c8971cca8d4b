#include <gtest/gtest.h>

#include <vector>

#include "heap_counter.h"
#include "afx/afxtempl.h"

namespace {

std::vector<int> Walk(CList<int>& list) {
  std::vector<int> out;
  for (POSITION pos = list.GetHeadPosition(); pos != NULL;) out.push_back(list.GetNext(pos));
  return out;
}

CList<int>* Filled(CList<int>* list, int n) {
  for (int i = 0; i < n; ++i) list->AddTail(i);
  return list;
}

}  // namespace

TEST(CList, KeepsOrderOfAppending) {
  CList<int> list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  Filled(&list, 5);
  EXPECT_EQ(list.GetCount(), 5);
  EXPECT_EQ(Walk(list), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(list.GetHead(), 0);
  EXPECT_EQ(list.GetTail(), 4);
}

TEST(CList, RemovesUnderTheWalk) {
  struct Case {
    const char* name;
    bool (*remove)(int);
    std::vector<int> kept;
  };
  const Case cases[] = {
      {"head", [](int v) { return v == 0; }, {1, 2, 3, 4}},
      {"tail", [](int v) { return v == 4; }, {0, 1, 2, 3}},
      {"middle", [](int v) { return v == 2; }, {0, 1, 3, 4}},
      {"every other", [](int v) { return v % 2 == 0; }, {1, 3}},
      {"all", [](int) { return true; }, {}},
  };
  for (const Case& c : cases) {
    CList<int> list;
    Filled(&list, 5);
    std::vector<int> visited;
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;) {
      POSITION here = pos;
      int v = list.GetNext(pos);
      visited.push_back(v);
      if (c.remove(v)) list.RemoveAt(here);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4})) << c.name << ": the walk reaches every element";
    EXPECT_EQ(Walk(list), c.kept) << c.name;
    EXPECT_EQ(list.GetCount(), static_cast<int>(c.kept.size())) << c.name;
    list.AddTail(9);  // head and tail links still sound after the removals
    EXPECT_EQ(list.GetTail(), 9) << c.name;
    EXPECT_EQ(Walk(list).back(), 9) << c.name;
  }
}

TEST(CList, RemoveAllEmptiesAndTheListFillsAgain) {
  CList<int> list;
  Filled(&list, 100);
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  Filled(&list, 3);
  EXPECT_EQ(Walk(list), (std::vector<int>{0, 1, 2}));
}

TEST(CList, RecyclesItsNodes) {
  CList<int> list;
  Filled(&list, 200);
  size_t before = HeapAllocations();
  // Steady play: elements leave and are replaced, and the list is emptied and refilled.
  for (int round = 0; round < 100; ++round) {
    POSITION pos = list.GetHeadPosition();
    for (int i = 0; i < 10; ++i) {
      POSITION here = pos;
      list.GetNext(pos);
      list.RemoveAt(here);
    }
    Filled(&list, 10);
  }
  list.RemoveAll();
  Filled(&list, 200);
  EXPECT_EQ(HeapAllocations(), before);
  EXPECT_EQ(list.GetCount(), 200);
}
