#include "state_dump.h"

#include <cerrno>
#include <cstring>

namespace {
constexpr size_t kFlushAt = 1 << 20;
}

StateDump::StateDump(FILE* out) : m_out(out) { m_buffer.reserve(kFlushAt + 4096); }

StateDump::~StateDump() {
  if (m_iconv != reinterpret_cast<iconv_t>(-1)) iconv_close(m_iconv);
}

bool StateDump::Open(std::string* error) {
  m_iconv = iconv_open("UTF-8", "CP949");
  if (m_iconv == reinterpret_cast<iconv_t>(-1)) {
    *error = std::string("cannot convert code page 949 to UTF-8: ") + strerror(errno);
    return false;
  }
  return true;
}

void StateDump::Append(const char* text, size_t length) { m_buffer.append(text, length); }

void StateDump::AppendDouble(double v) {
  char text[32];
  int n = snprintf(text, sizeof text, "%.17g", v);
  Append(text, static_cast<size_t>(n));
}

void StateDump::AppendText(const CString& text) {
  m_buffer += '"';
  char in_copy[256];
  size_t in_left = static_cast<size_t>(text.GetLength());
  if (in_left >= sizeof in_copy) in_left = sizeof in_copy - 1;  // the game's texts are short
  memcpy(in_copy, static_cast<LPCTSTR>(text), in_left);
  char* in = in_copy;
  iconv(m_iconv, nullptr, nullptr, nullptr, nullptr);
  while (in_left > 0) {
    char out_bytes[512];
    char* out = out_bytes;
    size_t out_left = sizeof out_bytes;
    size_t done = iconv(m_iconv, &in, &in_left, &out, &out_left);
    Append(out_bytes, static_cast<size_t>(out - out_bytes));
    if (done == static_cast<size_t>(-1) && errno != E2BIG) {
      // A byte that is not code page 949: shown as U+FFFD, and the conversion goes on.
      Append("\xEF\xBF\xBD", 3);
      ++in;
      --in_left;
    }
  }
  m_buffer += '"';
}

bool StateDump::Write(int64_t tick, const CGame& game, DumpMode mode) {
  int homing = 0;
  for (POSITION pos = game.m_listBullet.GetHeadPosition(); pos != NULL;) {
    if (game.m_listBullet.GetNext(pos).bHoming) ++homing;
  }
  char head[128];
  int n = snprintf(head, sizeof head, "t=%lld state=%d target=%d bullets=%d homing=%d ship=",
                   static_cast<long long>(tick), game.m_nState, game.m_nTargetCount,
                   game.m_listBullet.GetCount(), homing);
  Append(head, static_cast<size_t>(n));
  AppendDouble(game.m_dShipX);
  m_buffer += ',';
  AppendDouble(game.m_dShipY);
  Append(" v=", 3);
  AppendDouble(game.m_dShipVX);
  m_buffer += ',';
  AppendDouble(game.m_dShipVY);
  n = snprintf(head, sizeof head, " frame=%d time=", game.m_nShipFrame);
  Append(head, static_cast<size_t>(n));
  AppendText(game.m_strTime);
  Append(" count=", 7);
  AppendText(game.m_strCount);
  Append(" msg=", 5);
  AppendText(game.m_strMessage);
  m_buffer += '\n';

  if (mode == DumpMode::kFull) {
    for (POSITION pos = game.m_listBullet.GetHeadPosition(); pos != NULL;) {
      const Bullet& b = game.m_listBullet.GetNext(pos);
      Append("b ", 2);
      AppendDouble(b.x);
      m_buffer += ' ';
      AppendDouble(b.y);
      m_buffer += ' ';
      AppendDouble(b.vx);
      m_buffer += ' ';
      AppendDouble(b.vy);
      Append(b.bHoming ? " 1\n" : " 0\n", 3);
    }
    for (POSITION pos = game.m_listStar.GetHeadPosition(); pos != NULL;) {
      const Star& s = game.m_listStar.GetNext(pos);
      Append("s ", 2);
      AppendDouble(s.x);
      m_buffer += ' ';
      AppendDouble(s.y);
      n = snprintf(head, sizeof head, " 0x%06X\n", static_cast<unsigned>(s.crColor));
      Append(head, static_cast<size_t>(n));
    }
  }
  if (m_buffer.size() >= kFlushAt) Flush();
  return !m_failed;
}

void StateDump::Flush() {
  if (!m_buffer.empty() && !m_failed && fwrite(m_buffer.data(), 1, m_buffer.size(), m_out) != m_buffer.size())
    Failed();
  m_buffer.clear();
}

bool StateDump::Finish() {
  Flush();
  if (!m_failed && (fflush(m_out) != 0 || ferror(m_out))) Failed();
  return !m_failed;
}

void StateDump::Failed() {
  m_failed = true;
  m_errno = errno != 0 ? errno : EIO;
}
