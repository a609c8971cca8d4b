// The walker over the bytes of a compiled .res file, the core of FindResourceA. It reads
// untrusted bytes: every read is bounded by the buffer, a broken entry ends the walk,
// and it neither allocates nor recurses, so a fuzzer can drive it directly.
//
// A .res file is a sequence of entries, each a header followed by its data:
//   DWORD DataSize, DWORD HeaderSize,
//   TYPE and NAME, each 0xFFFF + a WORD ordinal or a NUL-terminated UTF-16 string,
//   padding to a DWORD boundary,
//   DWORD DataVersion, WORD MemoryFlags, WORD LanguageId, DWORD Version, DWORD Characteristics,
//   then DataSize bytes of data (at HeaderSize from the entry's start), padded to a DWORD.
// The file opens with an empty 32-byte entry (type 0, name 0).
#pragma once

#include <cstddef>

#include "win32/types.h"

// A resource type or name as the caller gives it: an ordinal, or an ASCII name whose
// letters match regardless of case (resource compilers store names upper-cased).
// Names with other characters are never found.
struct ResId {
  WORD ordinal = 0;            // used when name is NULL
  const char* name = nullptr;  // NUL-terminated
};

// Reads the A-form of a type or name: MAKEINTRESOURCE(n), "#n" (decimal) for ordinal n,
// or a name. FALSE for NULL, ordinal 0, an empty name, or "#n" beyond 65535.
bool ResIdFromString(LPCSTR text, ResId* out);

// A TYPE or NAME field of an entry, in place in the buffer.
struct ResField {
  bool isOrdinal = false;
  WORD ordinal = 0;
  size_t textOffset = 0;  // the UTF-16 string's first code unit
  size_t textLength = 0;  // code units, without the NUL
};

struct ResEntry {
  size_t offset = 0;  // of the header, from the buffer's start
  DWORD headerSize = 0;
  size_t dataOffset = 0;
  DWORD dataSize = 0;
  size_t next = 0;  // where the following entry starts
  ResField type, name;
  DWORD dataVersion = 0;
  WORD memoryFlags = 0;
  WORD languageId = 0;
  DWORD version = 0;
  DWORD characteristics = 0;
};

// Decodes the entry whose header starts at offset. FALSE if it is misaligned, does not
// fit in the buffer, or its fields contradict each other.
bool ResReadEntry(const BYTE* bytes, size_t size, size_t offset, ResEntry* out);

// TRUE if the buffer opens with the empty entry of a .res file.
bool ResIsResFile(const BYTE* bytes, size_t size);

// Whether the field holds the given type or name.
bool ResFieldMatches(const BYTE* bytes, const ResField& field, const ResId& id);

// The first entry of that type and name, whatever its language, walking from the start.
// FALSE if there is none before the end or before the first broken entry.
bool ResFind(const BYTE* bytes, size_t size, const ResId& type, const ResId& name, ResEntry* out);

// TRUE if every entry is sound and the last one ends the buffer (its final padding
// may be missing).
bool ResValidate(const BYTE* bytes, size_t size);
