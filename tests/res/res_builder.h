// Builds small .res files for the tests: the empty opening entry, then entries with
// ordinal or named types and names, each padded as a resource compiler pads them.
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

struct ResKey {
  WORD ordinal = 0;  // used when text is empty
  std::u16string text;
  static ResKey Num(WORD n) { return {n, {}}; }
  static ResKey Str(std::u16string s) { return {0, std::move(s)}; }
};

class ResBuilder {
 public:
  ResBuilder() { Add(ResKey::Num(0), ResKey::Num(0), {}, 0); }

  // Appends an entry; returns the offset of its header.
  size_t Add(const ResKey& type, const ResKey& name, const std::vector<BYTE>& data, WORD language = 0x0412) {
    const size_t start = bytes_.size();
    U32(static_cast<DWORD>(data.size()));
    U32(0);  // header size, filled in below
    Key(type);
    Key(name);
    Pad();
    U32(0);       // data version
    U16(0x1030);  // memory flags
    U16(language);
    U32(0);  // version
    U32(0);  // characteristics
    const DWORD headerSize = static_cast<DWORD>(bytes_.size() - start);
    for (int i = 0; i < 4; ++i) bytes_[start + 4 + i] = static_cast<BYTE>(headerSize >> (8 * i));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    Pad();
    return start;
  }

  const std::vector<BYTE>& bytes() const { return bytes_; }

 private:
  void U16(DWORD v) {
    bytes_.push_back(static_cast<BYTE>(v));
    bytes_.push_back(static_cast<BYTE>(v >> 8));
  }
  void U32(DWORD v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Key(const ResKey& k) {
    if (k.text.empty()) {
      U16(0xFFFF);
      U16(k.ordinal);
      return;
    }
    for (char16_t c : k.text) U16(c);
    U16(0);
  }
  void Pad() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
  }
  std::vector<BYTE> bytes_;
};

// Little-endian access to fixture bytes.
inline DWORD GetU32(const std::vector<BYTE>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<DWORD>(b[at + 3]) << 24;
}
inline void PutU32(std::vector<BYTE>& b, size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}
inline WORD GetU16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }
inline DWORD GetU32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }
