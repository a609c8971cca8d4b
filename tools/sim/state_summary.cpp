#include "state_summary.h"

#include <cstdio>

#include "win32api.h"

namespace {

constexpr UINT kKorean = 949;

void AppendDouble(std::string* out, double v) {
  char text[32];
  int n = snprintf(text, sizeof text, "%.17g", v);
  out->append(text, static_cast<size_t>(n));
}

void AppendCodePoint(std::string* out, uint32_t cp) {
  if (cp < 0x80) {
    *out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out += static_cast<char>(0xC0 | (cp >> 6));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out += static_cast<char>(0xE0 | (cp >> 12));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (cp >> 18));
    *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (cp & 0x3F));
  }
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
  int n = length == 0 ? 0 : MultiByteToWideChar(kKorean, 0, static_cast<LPCTSTR>(text), length, units, length);
  for (int i = 0; i < n; ++i) {
    uint32_t cp = units[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    AppendCodePoint(out, cp);
  }
}

void AppendStateSummary(std::string* out, int64_t tick, const CGame& game) {
  int homing = 0;
  for (POSITION pos = game.m_listBullet.GetHeadPosition(); pos != NULL;) {
    if (game.m_listBullet.GetNext(pos).bHoming) ++homing;
  }
  char head[128];
  int n = snprintf(head, sizeof head, "t=%lld state=%d target=%d bullets=%d homing=%d ship=",
                   static_cast<long long>(tick), game.m_nState, game.m_nTargetCount,
                   static_cast<int>(game.m_listBullet.GetCount()), homing);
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
