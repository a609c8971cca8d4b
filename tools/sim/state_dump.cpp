#include "state_dump.h"

#include <cerrno>

namespace {
constexpr size_t kFlushAt = 1 << 20;
}

StateDump::StateDump(FILE* out) : m_out(out) { m_buffer.reserve(kFlushAt + 4096); }

bool StateDump::Open(std::string* error) {
  if (!CanConvertTexts()) {
    *error = "cannot convert code page 949 to UTF-8";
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

bool StateDump::Write(int64_t tick, const CGame& game, DumpMode mode) {
  AppendStateSummary(&m_buffer, tick, game);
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
      char colour[16];
      int n = snprintf(colour, sizeof colour, " 0x%06X\n", static_cast<unsigned>(s.crColor));
      Append(colour, static_cast<size_t>(n));
    }
  }
  if (m_buffer.size() >= kFlushAt) Flush();
  return !m_failed;
}

void StateDump::Flush() {
  if (!m_buffer.empty() && !m_failed && fwrite(m_buffer.data(), 1, m_buffer.size(), m_out) != m_buffer.size()) Failed();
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
