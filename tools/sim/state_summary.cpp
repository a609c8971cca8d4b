/*
 * Builds one line of text from a const CGame, appending piece by piece to the caller's string.
 * Numbers are formatted in stack buffers, while the three texts go from code page 949 through
 * UTF-16 to UTF-8. CanConvertTexts probes the first of those two conversions with one known
 * character.
 */
#include "state_summary.h"

#include <cstdio>

#include "win32api.h"

namespace {

constexpr UINT kKorean = 949;

void AppendDouble(std::string* out, double v) {
  char text[32];
  // Seventeen significant digits let a double be read back exactly; the longest, such as
  // -2.2250738585072014e-308, takes 24 characters.
  int n = snprintf(text, sizeof text, "%.17g", v);
  out->append(text, static_cast<size_t>(n));
}

}  // namespace

bool CanConvertTexts() {
  WCHAR unit = 0;
  return MultiByteToWideChar(kKorean, 0, "\xC3\xD1", 2, &unit, 1) == 1 && unit == 0xCD1D;  // 총
}

void AppendUtf8Text(std::string* out, const CString& text) {
  WCHAR units[256];  // the game's texts are short
  int length = text.GetLength();
  if (length > static_cast<int>(std::size(units))) length = static_cast<int>(std::size(units));
  // MultiByteToWideChar treats a zero length as an error, so empty text skips the call; a failed
  // conversion also gives 0 and appends nothing.
  int n = length == 0 ? 0 : MultiByteToWideChar(kKorean, 0, static_cast<LPCTSTR>(text), length, units, length);
  if (n == 0) return;
  char bytes[3 * std::size(units)];  // at most three bytes a unit (four a pair of them)
  int m = WideCharToMultiByte(CP_UTF8, 0, units, n, bytes, static_cast<int>(sizeof bytes), nullptr, nullptr);
  out->append(bytes, static_cast<size_t>(m));
}

void AppendStateSummary(std::string* out, int64_t tick, const CGame& game) {
  int homing = 0;
  for (POSITION pos = game.m_listBullet.GetHeadPosition(); pos != NULL;) {
    // GetNext also advances pos, which ends the loop.
    if (game.m_listBullet.GetNext(pos).bHoming) ++homing;
  }
  char head[128];
  // At worst 40 fixed characters, 20 for the tick and 11 for each of four ints: 104, within head.
  int n =
      snprintf(head, sizeof head, "t=%lld state=%d target=%d bullets=%d homing=%d ship=", static_cast<long long>(tick),
               game.m_nState, game.m_nTargetCount, static_cast<int>(game.m_listBullet.GetCount()), homing);
  out->append(head, static_cast<size_t>(n));
  AppendDouble(out, game.m_dShipX);
  *out += ',';
  AppendDouble(out, game.m_dShipY);
  out->append(" v=");
  AppendDouble(out, game.m_dShipVX);
  *out += ',';
  AppendDouble(out, game.m_dShipVY);
  n = snprintf(head, sizeof head, " frame=%d time=\"", game.m_nShipFrame);
  out->append(head, static_cast<size_t>(n));
  AppendUtf8Text(out, game.m_strTime);
  out->append("\" count=\"");
  AppendUtf8Text(out, game.m_strCount);
  out->append("\" msg=\"");
  AppendUtf8Text(out, game.m_strMessage);
  *out += '"';
}
