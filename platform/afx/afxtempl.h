// CList: an ordered list of plain records held by value (the game keeps its bullets and
// stars in two), and POSITION, the opaque place a walk of it holds.
//
// The operations are the ones the game uses: append at the tail, walk from head to tail
// with a POSITION, remove the element under the walk (GetNext has already moved the
// position on), remove all, count. Removed nodes go onto a free list and are reused by
// the next AddTail, and new nodes are carved from blocks, so steady play (bullets leaving
// and being replaced every tick) allocates nothing.
#pragma once

#include <cstddef>
#include <type_traits>

// An opaque place in a list; NULL past the tail.
struct ListPosition;
typedef ListPosition* POSITION;

template <typename T>
class CList {
  // A removed element's value lingers in its free node until the node is reused, which
  // is only right for plain records.
  static_assert(std::is_trivially_destructible_v<T>, "CList holds plain records");

 public:
  CList() = default;
  ~CList() { FreeBlocks(); }
  CList(const CList&) = delete;
  CList& operator=(const CList&) = delete;

  int GetCount() const { return m_nCount; }
  bool IsEmpty() const { return m_nCount == 0; }

  T& GetHead() { return m_pHead->data; }
  T& GetTail() { return m_pTail->data; }

  POSITION AddTail(const T& value) {
    Node* node = NewNode();
    node->data = value;
    node->next = nullptr;
    node->prev = m_pTail;
    if (m_pTail != nullptr) {
      m_pTail->next = node;
    } else {
      m_pHead = node;
    }
    m_pTail = node;
    ++m_nCount;
    return ToPosition(node);
  }

  POSITION GetHeadPosition() const { return ToPosition(m_pHead); }

  // The element at pos; pos moves on to the next one (NULL after the tail).
  T& GetNext(POSITION& pos) {
    Node* node = ToNode(pos);
    pos = ToPosition(node->next);
    return node->data;
  }
  const T& GetNext(POSITION& pos) const {
    Node* node = ToNode(pos);
    pos = ToPosition(node->next);
    return node->data;
  }

  // Unlinks the element at pos, which must be a valid position of this list. Other
  // positions stay valid.
  void RemoveAt(POSITION pos) {
    Node* node = ToNode(pos);
    if (node->prev != nullptr) {
      node->prev->next = node->next;
    } else {
      m_pHead = node->next;
    }
    if (node->next != nullptr) {
      node->next->prev = node->prev;
    } else {
      m_pTail = node->prev;
    }
    FreeNode(node);
    --m_nCount;
  }

  // Asks the processor for the memory of every node at once. A walk that comes after a
  // long idle, with the caches emptied, would otherwise meet its nodes one cache miss
  // after another in list order; requested together, the misses overlap.
  void Prefetch() const {
    for (const Block* block = m_pBlocks; block != nullptr; block = block->next) {
      const char* bytes = reinterpret_cast<const char*>(block->nodes);
      for (size_t i = 0; i < sizeof block->nodes; i += kCacheLine) __builtin_prefetch(bytes + i);
    }
  }

  // Asks for the node at pos (nothing for NULL). A walk that does much per element asks
  // for the next node before working on the current one, so that its miss overlaps the
  // work: the next node's address is known only once the current one is read.
  void PrefetchAt(POSITION pos) const {
    if (pos == nullptr) return;
    const char* bytes = reinterpret_cast<const char*>(ToNode(pos));
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + sizeof(Node) - 1);  // a node may straddle two lines
  }

  // Empties the list; its nodes stay allocated for the elements that follow.
  void RemoveAll() {
    while (m_pHead != nullptr) {
      Node* next = m_pHead->next;
      FreeNode(m_pHead);
      m_pHead = next;
    }
    m_pTail = nullptr;
    m_nCount = 0;
  }

 private:
  struct Node {
    Node* next = nullptr;
    Node* prev = nullptr;
    T data{};
  };
  // Nodes are allocated this many at a time; a block lives until the list is destroyed.
  static constexpr int kBlockNodes = 64;
  static constexpr size_t kCacheLine = 64;
  struct Block {
    Block* next = nullptr;
    Node nodes[kBlockNodes];
  };

  static POSITION ToPosition(Node* node) { return reinterpret_cast<POSITION>(node); }
  static Node* ToNode(POSITION pos) { return reinterpret_cast<Node*>(pos); }

  Node* NewNode() {
    if (m_pFree == nullptr) {
      Block* block = new Block;
      block->next = m_pBlocks;
      m_pBlocks = block;
      for (Node& node : block->nodes) FreeNode(&node);
    }
    Node* node = m_pFree;
    m_pFree = node->next;
    return node;
  }

  void FreeNode(Node* node) {
    node->prev = nullptr;
    node->next = m_pFree;
    m_pFree = node;
  }

  void FreeBlocks() {
    while (m_pBlocks != nullptr) {
      Block* next = m_pBlocks->next;
      delete m_pBlocks;
      m_pBlocks = next;
    }
  }

  Node* m_pHead = nullptr;
  Node* m_pTail = nullptr;
  Node* m_pFree = nullptr;
  Block* m_pBlocks = nullptr;
  int m_nCount = 0;
};
