#include "app/recorder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "file_path.h"
#include "key_file.h"
#include "state_summary.h"

namespace {

CRecorder* s_pActive = nullptr;

uint32_t RecordingClock() { return s_pActive->ReadClock(); }

std::string Partial(const std::string& path) { return path + ".partial"; }

#ifndef O_BINARY
#define O_BINARY 0  // only Windows's C runtime tells text from binary files
#endif

// Makes path for writing only if nothing is there yet, in one step: a second game started
// at the same moment with the same FILE cannot pass a look for the file and then open the
// same one, the two sessions writing over each other. NULL with errno set otherwise.
std::FILE* CreateNew(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_BINARY, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    // Made, but of no use (no memory for the stream): removed, or it would stand in the
    // way of every later recording into the same FILE as one a crash left.
    const int saved = errno;
    close(fd);
    std::remove(path.c_str());
    errno = saved;
  }
  return file;
}

constexpr const char* kHeader =
    "# pellux recording: each tick's keys, then its clock readings; play it back with\n"
    "# pellux --replay FILE or pellux-sim --keys FILE\n";

// A limit as a message gives it: "64 MiB", or bytes when it is no whole number of MiB.
std::string LimitText(size_t limit) {
  constexpr size_t kMiB = size_t{1} << 20;
  return limit % kMiB == 0 ? std::to_string(limit / kMiB) + " MiB" : std::to_string(limit) + " bytes";
}

// The file FILE names, in *path: a link's file when FILE is a link, for the recording is
// written beside the file and renamed onto it, and renamed onto the link it would replace
// the link, leaving the file as it was (and /dev/stdout, a link, replaced for every
// program of the machine). False for a link that leads to no file. (mingw-w64's
// std::filesystem sees no links: on Windows, where making one takes an administrator,
// FILE is taken as it is.)
bool FollowLink(const std::string& name, std::string* path) {
  std::error_code ec;
  const std::filesystem::path file = FilePath(name);
  *path = name;
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec))) return true;
  const std::filesystem::path target = std::filesystem::canonical(file, ec);
  if (ec) return false;
  *path = FileName(target);
  return true;
}

}  // namespace

CRecorder::CRecorder(crt_tick_source base, size_t nLimit) : m_base(base), m_strText(kHeader), m_nLimit(nLimit) {}

CRecorder::~CRecorder() {
  Uninstall();
  if (m_file != nullptr) std::fclose(m_file);  // a recording not closed stays .partial
}

bool CRecorder::Create(const std::string& name, std::string* error) {
  // Refused now rather than found out when the window closes: a folder in the way, a
  // file that may not be replaced, and the remains of a recording a crash cut short.
  std::string path;
  if (!FollowLink(name, &path)) {
    *error = path + ": a link that leads to no file";
    return false;
  }
  std::error_code ec;
  const std::filesystem::path target = FilePath(path);
  if (std::filesystem::is_directory(target, ec)) {
    *error = path + ": is a folder";
    return false;
  }
  if (std::filesystem::exists(target, ec)) {
    // Only a plain file is opened to be tried: opening a named pipe would wait for a reader,
    // and a device or socket is no place for a recording that is renamed into it.
    if (!std::filesystem::is_regular_file(target, ec)) {
      *error = path + ": not a regular file";
      return false;
    }
    std::FILE* old = std::fopen(path.c_str(), "ab");  // opens it for writing, changes nothing
    if (old == nullptr) {
      *error = path + ": cannot write: " + std::strerror(errno);
      return false;
    }
    std::fclose(old);
  }
  // Anything already at FILE.partial (a file, a folder, a link, even a dangling one) makes
  // the exclusive create fail with EEXIST, and nothing is made through it.
  std::FILE* file = CreateNew(Partial(path));
  if (file == nullptr) {
    if (errno == EEXIST) {
      *error = Partial(path) +
               ": already there: a game recording into it now, or one a crash cut short (move that one away first)";
    } else {
      *error = Partial(path) + ": cannot create: " + std::strerror(errno);
    }
    return false;
  }
  // What was opened must be a plain file too. On Windows a device's name (NUL, CON, ...)
  // is not seen as there beforehand, and with ".partial" after it still names the device:
  // the session would be played into it, and the closing rename could only fail.
  struct stat info;
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
    std::fclose(file);  // a device: nothing to remove
    *error = Partial(path) + ": not a regular file";
    return false;
  }
  // Unbuffered: each tick's lines go out in one write, and a failed write leaves nothing
  // behind in a buffer for the close to add to the file later.
  std::setvbuf(file, nullptr, _IONBF, 0);
  // The header goes out before the file is taken on. One that cannot take even that (a
  // full disk) is refused now, before a session is played for nothing, and removed, or it
  // would stand in the way of the next recording into FILE as one a crash left.
  const size_t header = std::strlen(kHeader);
  errno = 0;
  if (std::fwrite(kHeader, 1, header, file) != header) {
    const int failure = errno != 0 ? errno : EIO;
    std::fclose(file);
    std::remove(Partial(path).c_str());
    *error = Partial(path) + ": cannot write: " + std::strerror(failure);
    return false;
  }
  m_file = file;
  m_strPath = path;
  m_strText.clear();
  m_nKept = header;
  return true;
}

void CRecorder::Install() {
  s_pActive = this;
  crt_set_tick_source(&RecordingClock);
}

void CRecorder::Uninstall() {
  if (s_pActive != this) return;
  crt_set_tick_source(nullptr);
  s_pActive = nullptr;
}

void CRecorder::OnKey(bool bDown, UINT nChar) {
  // Codes a key file cannot hold mean nothing to the game either.
  if (nChar < 0x01 || nChar > 0xFE) return;
  m_strTick += std::to_string(m_nTick) + (bDown ? " down " : " up ") + KeyWord(nChar) + "\n";
}

uint32_t CRecorder::ReadClock() {
  uint32_t now = m_base();
  m_readings.push_back(now);
  return now;
}

void CRecorder::EndTick(const CGame& game) {
  if (!m_readings.empty()) {
    m_strTick += std::to_string(m_nTick) + " clock";
    for (uint32_t ms : m_readings) {
      m_strTick += ' ';
      m_strTick += std::to_string(ms);
    }
    m_strTick += '\n';
    m_readings.clear();
  }
  // Past the readers' limit a recording could never be played back: it stops at the last
  // tick that leaves room for the end line (no longer than any line a reader takes), and
  // the session goes on unrecorded: once a tick is left out, so is every later one.
  if (!Full() && Size() + m_strTick.size() + kMaxKeyLineBytes <= m_nLimit) {
    Emit(m_strTick);
    m_strSummary.clear();
    AppendStateSummary(&m_strSummary, m_nTick, game);
    m_nTicksKept = m_nTick + 1;
  }
  m_strTick.clear();
  ++m_nTick;
}

uintmax_t CRecorder::Size() const { return m_file != nullptr ? m_nKept : m_strText.size(); }

void CRecorder::Emit(const std::string& text) {
  if (m_file == nullptr) {
    m_strText += text;
    return;
  }
  if (m_nWriteError != 0 || text.empty()) return;
  // On disk every tick: a crash loses at most the tick under way.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), m_file) == text.size()) {
    m_nKept += text.size();
    return;
  }
  m_nWriteError = errno != 0 ? errno : EIO;
  // A disk that fills up mid-line would leave a torn last line, which a reader could take
  // for a whole one (a clock reading cut to its first digits). Cut back to the last whole
  // tick; nothing more is written.
  std::error_code ignored;
  std::filesystem::resize_file(FilePath(Partial(m_strPath)), m_nKept, ignored);
}

bool CRecorder::Close(std::string* error) {
  Uninstall();
  // Key events after the last tick never reached an Update: they are left out, and so
  // is the clock reading an Enter among them made.
  m_strTick.clear();
  m_readings.clear();
  const std::string name = m_strPath.empty() ? std::string("the recording") : m_strPath;
  if (m_nTicksKept == 0) {
    if (m_file != nullptr) {
      std::fclose(m_file);
      m_file = nullptr;
      std::remove(Partial(m_strPath).c_str());
    }
    *error = name + (Full() ? ": not written: its first tick is over the limit of " + LimitText(m_nLimit)
                            : ": not written: the game closed before its first tick");
    return false;
  }
  Emit("# end " + std::to_string(m_nTicksKept - 1) + " " + m_strSummary + "\n");
  const std::string cut = name + ": recorded up to tick " + std::to_string(m_nTicksKept - 1) + " of " +
                          std::to_string(m_nTick - 1) + ": a recording holds at most " + LimitText(m_nLimit);
  if (m_file == nullptr) {
    if (Full()) *error = cut;
    return !Full();
  }
  errno = 0;
  if (std::fclose(m_file) != 0 && m_nWriteError == 0) m_nWriteError = errno != 0 ? errno : EIO;
  m_file = nullptr;
  if (m_nWriteError != 0) {
    *error = Partial(m_strPath) + ": cannot write: " + std::strerror(m_nWriteError);
    return false;
  }
  std::error_code failed;
  std::filesystem::rename(FilePath(Partial(m_strPath)), FilePath(m_strPath), failed);
  if (failed) {
    *error = m_strPath + ": cannot rename " + Partial(m_strPath) + " to it: " + failed.message();
    return false;
  }
  if (Full()) {
    *error = cut;
    return false;
  }
  return true;
}
