// pellux-runbench: measures a whole running program with a window, from outside it.
//
//   pellux-runbench [--seconds S] [--settle S] [--starts N] [--cpu C] [--preload SO]
//                   [--json FILE] [--name NAME] -- PROGRAM [ARGS...]
//
// Starts PROGRAM N times (pinned to CPU C when given) and times each start from the fork
// to the first frame on screen: the first moment its window (found by _NET_WM_PID) shows
// a row of pixels 40 rows down that is at least nine tenths black, as the game's screens
// and the minimal presenter's frame are. A window shows what is under it until it is
// drawn, so the screen's root must not be black (Xvfb -wr makes it white). The last start then runs on: after S seconds
// of settling, for S seconds, the CPU time of all its threads (/proc/PID/task/*/schedstat, nanoseconds), its heap
// allocations (SO is the preloaded malloc counter, read through its shared file), and at the end its peak RSS (VmHWM).
// Needs DISPLAY.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "result_file.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  double seconds = 10;
  double settle = 2;
  int starts = 5;
  int cpu = -1;
  std::string preload;
  std::string json;
  std::string name = "program";
  std::vector<char*> command;
};

int Usage(const char* what) {
  std::fprintf(stderr,
               "pellux-runbench: %s\n"
               "usage: pellux-runbench [--seconds S] [--settle S] [--starts N] [--cpu C] [--preload SO]\n"
               "                       [--json FILE] [--name NAME] -- PROGRAM [ARGS...]\n",
               what);
  return 2;
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }  // a window may go at any moment

pid_t Start(const Options& o, const std::string& count_file) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  if (o.cpu >= 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(o.cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
  }
  if (!o.preload.empty()) {
    setenv("PELLUX_ALLOC_COUNT", count_file.c_str(), 1);
    // The loader splits LD_PRELOAD at blanks and colons. A library whose path holds one
    // goes by its name, found in its folder through LD_LIBRARY_PATH (split at colons and
    // semicolons only), so that a build tree whose path holds a blank is measured too.
    const bool by_name = o.preload.find_first_of(" \t:") != std::string::npos;
    const size_t slash = by_name ? o.preload.rfind('/') : std::string::npos;
    if (slash != std::string::npos) {
      std::string folders = o.preload.substr(0, std::max<size_t>(slash, 1));
      const char* old = std::getenv("LD_LIBRARY_PATH");
      if (old != nullptr && *old != '\0') folders += std::string(":") + old;
      setenv("LD_LIBRARY_PATH", folders.c_str(), 1);
    }
    setenv("LD_PRELOAD", o.preload.substr(slash == std::string::npos ? 0 : slash + 1).c_str(), 1);
  }
  execvp(o.command[0], o.command.data());
  std::perror(o.command[0]);
  _exit(127);
}

// The top-level window whose _NET_WM_PID is pid, or 0.
Window FindWindow(Display* dpy, pid_t pid) {
  static const Atom pid_atom = XInternAtom(dpy, "_NET_WM_PID", False);
  Window root_return, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root_return, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr && items == 1 && format == 32 && static_cast<pid_t>(*reinterpret_cast<long*>(data)) == pid)
      found = children[i];
    if (data != nullptr) XFree(data);
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool ShowsAFrame(Display* dpy, Window w) {
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(dpy, w, &attrs) || attrs.map_state != IsViewable || attrs.width < 8 || attrs.height < 41)
    return false;
  XImage* row = XGetImage(dpy, w, 0, 40, attrs.width, 1, AllPlanes, ZPixmap);
  if (row == nullptr) return false;
  int black = 0;
  for (int x = 0; x < attrs.width; ++x) black += XGetPixel(row, x, 0) == 0;
  XDestroyImage(row);
  return black * 10 >= attrs.width * 9;
}

// Milliseconds from the fork to the first frame; negative when none came within 20 s.
double WaitForFirstFrame(Display* dpy, pid_t pid, Clock::time_point t0) {
  Window w = 0;
  while (Clock::now() - t0 < std::chrono::seconds(20)) {
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) return -1;
    if (w == 0) w = FindWindow(dpy, pid);
    if (w != 0 && ShowsAFrame(dpy, w)) return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return -1;
}

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

struct Sample {
  Clock::time_point when;
  std::map<std::string, double> thread_ns;  // "name tid" -> run time
  double total_ns = 0;
  double allocs = 0;
};

std::string ReadFirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

Sample Take(pid_t pid, const uint64_t* counter) {
  Sample s;
  s.when = Clock::now();
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* dir = opendir(tasks.c_str())) {
    while (dirent* e = readdir(dir)) {
      if (e->d_name[0] == '.') continue;
      const std::string base = tasks + "/" + e->d_name;
      const double ns = std::strtod(ReadFirstLine(base + "/schedstat").c_str(), nullptr);
      s.thread_ns[ReadFirstLine(base + "/comm") + " " + e->d_name] = ns;
      s.total_ns += ns;
    }
    closedir(dir);
  }
  if (counter != nullptr) s.allocs = static_cast<double>(__atomic_load_n(counter, __ATOMIC_RELAXED));
  return s;
}

double PeakRssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr);
  }
  return -1;
}

// The preloaded counter's count, or nullptr when the program did not load the counter:
// its file is then still empty, and a read of a mapping past a file's end is a SIGBUS.
const uint64_t* MapCounter(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return nullptr;
  struct stat st = {};
  if (fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(sizeof(uint64_t))) {
    close(fd);
    return nullptr;
  }
  void* p = mmap(nullptr, sizeof(uint64_t), PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  return p == MAP_FAILED ? nullptr : static_cast<const uint64_t*>(p);
}

bool ParseOptions(int argc, char** argv, Options* o) {
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (arg == "--seconds")
      o->seconds = std::atof(value);
    else if (arg == "--settle")
      o->settle = std::atof(value);
    else if (arg == "--starts")
      o->starts = std::atoi(value);
    else if (arg == "--cpu")
      o->cpu = std::atoi(value);
    else if (arg == "--preload")
      o->preload = value;
    else if (arg == "--json")
      o->json = value;
    else if (arg == "--name")
      o->name = value;
    else
      return false;
  }
  if (i + 1 >= argc || o->seconds <= 0 || o->settle < 0 || o->starts < 1) return false;
  for (++i; i < argc; ++i) o->command.push_back(argv[i]);
  o->command.push_back(nullptr);
  return true;
}

// Ended by SIGINT or SIGTERM (a CI job's timeout, Ctrl+C), runbench takes the program
// it measures and its counter's file with it, then ends by that signal.
volatile pid_t measured = -1;
const char* counter_path = nullptr;

void EndWithTheRun(int sig) {
  if (measured > 0) kill(measured, SIGTERM);
  if (counter_path != nullptr) unlink(counter_path);
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, &o)) return Usage("bad arguments");
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) return Usage("cannot open the display (DISPLAY)");
  XSetErrorHandler(IgnoreXErrors);
  {
    XImage* corner = XGetImage(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, AllPlanes, ZPixmap);
    const bool black = corner != nullptr && XGetPixel(corner, 0, 0) == 0;
    if (corner != nullptr) XDestroyImage(corner);
    if (black) return Usage("the root window is black, so a window not yet drawn would pass for a frame (Xvfb -wr)");
  }
  // The counter's file, in the system's temporary folder.
  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : P_tmpdir) + "/pellux-runbench-XXXXXX";
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  char* count_file = name.data();
  int fd = mkstemp(count_file);
  if (fd < 0) return Usage("cannot make a temporary file");
  close(fd);
  counter_path = count_file;
  signal(SIGINT, EndWithTheRun);
  signal(SIGTERM, EndWithTheRun);

  std::vector<double> firsts;
  pid_t pid = -1;
  for (int k = 0; k < o.starts; ++k) {
    if (pid > 0) Stop(pid);
    const Clock::time_point t0 = Clock::now();
    pid = Start(o, count_file);
    measured = pid;
    const double ms = WaitForFirstFrame(dpy, pid, t0);
    if (ms < 0) {
      std::fprintf(stderr, "pellux-runbench: %s: no frame on screen within 20 s\n", o.name.c_str());
      Stop(pid);
      unlink(count_file);
      return 1;
    }
    firsts.push_back(ms);
  }
  // The counter's file is the last start's: each start truncates it to a fresh count.
  const uint64_t* counter = o.preload.empty() ? nullptr : MapCounter(count_file);
  if (!o.preload.empty() && counter == nullptr) {
    std::fprintf(stderr, "pellux-runbench: %s: %s was not loaded into it: no allocations counted\n", o.name.c_str(),
                 o.preload.c_str());
    Stop(pid);
    unlink(count_file);
    return 1;
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(o.settle));
  const Sample a = Take(pid, counter);
  std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
  const Sample b = Take(pid, counter);
  const double rss = PeakRssKb(pid);
  // A program that ended during the run (a crash) measured nothing: a failure, not zeros.
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == pid) {
    std::fprintf(stderr, "pellux-runbench: %s ended during the run (%s %d)\n", o.name.c_str(),
                 WIFSIGNALED(status) ? "signal" : "exit status",
                 WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
    unlink(count_file);
    return 1;
  }
  Stop(pid);
  unlink(count_file);
  XCloseDisplay(dpy);

  const double wall = std::chrono::duration<double>(b.when - a.when).count();
  const double cpu = (b.total_ns - a.total_ns) / 1e9 / wall;  // cores
  const double allocs = counter != nullptr ? (b.allocs - a.allocs) / wall : -1;
  std::vector<double> sorted = firsts;
  std::sort(sorted.begin(), sorted.end());
  const double first = sorted[sorted.size() / 2];

  std::printf(
      "%s: CPU %.3f %% of a core (%.1f us per 30 ms), peak RSS %.0f kB, %.1f allocations/s, "
      "first frame %.1f ms (median of %d)\n",
      o.name.c_str(), cpu * 100, cpu * 30000, rss, allocs, first, o.starts);
  std::ostringstream threads;
  bool comma = false;
  for (const auto& [thread, ns] : b.thread_ns) {
    auto before = a.thread_ns.find(thread);
    const double share = (ns - (before == a.thread_ns.end() ? 0 : before->second)) / 1e9 / wall;
    std::printf("  thread %-24s %.3f %% (%.1f us per 30 ms)\n", thread.c_str(), share * 100, share * 30000);
    threads << (comma ? ", " : "") << "{\"thread\": \"" << thread << "\", \"cpu_percent\": " << share * 100 << "}";
    comma = true;
  }
  if (!o.json.empty()) {
    std::FILE* f = OpenResults(o.json);
    if (f == nullptr) return 1;
    std::fprintf(f,
                 "{\"name\": \"%s\", \"cpu_percent\": %.4f, \"us_per_tick\": %.2f, \"peak_rss_kb\": %.0f, "
                 "\"allocs_per_s\": %.2f, \"first_frame_ms\": %.2f, \"seconds\": %.2f, \"threads\": [%s]}\n",
                 o.name.c_str(), cpu * 100, cpu * 30000, rss, allocs, first, wall, threads.str().c_str());
    if (!CloseResults(f, o.json)) return 1;
  }
  return 0;
}
