// CString: a byte string in the program's code page, as the game's texts need it. No
// conversion happens here; the bytes go to the code-page ("A") text calls as they are.
#pragma once

#include "win32api.h"

// Lets the compiler check a printf-style format against its arguments: fmt is the
// format's parameter number, args that of the first argument (a member function's
// "this" counts as the first). Compilers without the check get nothing.
#if defined(__GNUC__) || defined(__clang__)
#define AFX_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define AFX_PRINTF_FORMAT(fmt, args)
#endif

class CString {
 public:
  CString();
  CString(LPCTSTR psz);  // NULL gives the empty string
  CString(const CString& other);
  ~CString();

  CString& operator=(const CString& other);
  CString& operator=(LPCTSTR psz);

  int GetLength() const { return m_nLength; }
  BOOL IsEmpty() const { return m_nLength == 0; }
  void Empty();
  operator LPCTSTR() const { return m_pchData; }

  // printf-style formatting. The time text is re-formatted on every tick, so a result
  // that fits the capacity the string already has is written without allocating.
  void Format(LPCTSTR pszFormat, ...) AFX_PRINTF_FORMAT(2, 3);

 private:
  // Short texts (every text of the game) live inside the object.
  static constexpr int kInlineCapacity = 31;

  // Copies nLength bytes, which may lie inside this string.
  void Assign(const char* pch, int nLength);
  void FreeHeap();

  char* m_pchData;
  int m_nLength;
  int m_nCapacity;
  char m_inline[kInlineCapacity + 1];
};

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCTSTR b);
bool operator==(LPCTSTR a, const CString& b);
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, LPCTSTR b) { return !(a == b); }
inline bool operator!=(LPCTSTR a, const CString& b) { return !(a == b); }
