#include "afx/cstring.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "afx/quick_format.h"

CString::CString() : m_pchData(m_inline), m_nLength(0), m_nCapacity(kInlineCapacity) { m_inline[0] = '\0'; }

CString::CString(LPCTSTR psz) : CString() {
  if (psz != NULL) Assign(psz, static_cast<int>(strlen(psz)));
}

CString::CString(const CString& other) : CString() { Assign(other.m_pchData, other.m_nLength); }

CString::~CString() { FreeHeap(); }

CString& CString::operator=(const CString& other) {
  if (this != &other) Assign(other.m_pchData, other.m_nLength);
  return *this;
}

CString& CString::operator=(LPCTSTR psz) {
  if (psz == NULL) {
    Empty();
  } else {
    Assign(psz, static_cast<int>(strlen(psz)));
  }
  return *this;
}

void CString::Empty() {
  m_nLength = 0;
  m_pchData[0] = '\0';
}

void CString::Format(LPCTSTR pszFormat, ...) {
  // Formatting goes through a scratch buffer on the stack first: an argument may point
  // into this very string, and the result is only copied in once the arguments have been
  // read. Every text of the game fits the scratch buffer, and its conversions skip printf
  // (quick_format.h).
  char scratch[256];
  va_list args;
  va_start(args, pszFormat);
  va_list again;
  va_copy(again, args);
  va_list quick;
  va_copy(quick, args);
  int n = QuickFormat(scratch, sizeof scratch, pszFormat, quick);
  va_end(quick);
  if (n < 0) n = vsnprintf(scratch, sizeof scratch, pszFormat, args);
  va_end(args);
  if (n < 0) {
    Empty();  // an encoding error: no text rather than a half-written one
  } else if (static_cast<size_t>(n) < sizeof scratch) {
    Assign(scratch, n);
  } else {
    char* pch = new char[static_cast<size_t>(n) + 1];
    vsnprintf(pch, static_cast<size_t>(n) + 1, pszFormat, again);
    FreeHeap();
    m_pchData = pch;
    m_nLength = n;
    m_nCapacity = n;
  }
  va_end(again);
}

void CString::Assign(const char* pch, int nLength) {
  if (nLength > m_nCapacity) {
    // Grow geometrically so that a text lengthening a byte at a time reallocates rarely.
    int nCapacity = nLength;
    if (m_nCapacity <= (1 << 29) && nCapacity < 2 * m_nCapacity) nCapacity = 2 * m_nCapacity;
    char* pchNew = new char[static_cast<size_t>(nCapacity) + 1];
    memcpy(pchNew, pch, static_cast<size_t>(nLength));
    FreeHeap();
    m_pchData = pchNew;
    m_nCapacity = nCapacity;
  } else {
    memmove(m_pchData, pch, static_cast<size_t>(nLength));  // pch may lie inside this string
  }
  m_nLength = nLength;
  m_pchData[nLength] = '\0';
}

void CString::FreeHeap() {
  if (m_pchData != m_inline) delete[] m_pchData;
  m_pchData = m_inline;
  m_nCapacity = kInlineCapacity;
}

bool operator==(const CString& a, const CString& b) {
  return a.GetLength() == b.GetLength() &&
         memcmp(static_cast<LPCTSTR>(a), static_cast<LPCTSTR>(b), static_cast<size_t>(a.GetLength())) == 0;
}

bool operator==(const CString& a, LPCTSTR b) {
  if (b == NULL) return a.IsEmpty();
  return strlen(b) == static_cast<size_t>(a.GetLength()) &&
         memcmp(static_cast<LPCTSTR>(a), b, static_cast<size_t>(a.GetLength())) == 0;
}

bool operator==(LPCTSTR a, const CString& b) { return b == a; }
