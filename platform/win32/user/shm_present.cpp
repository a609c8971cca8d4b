#include "shm_present.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>

namespace {

// How long a frame waits for the server to finish reading the last one out of the image
// before it is drawn anyway: far beyond a healthy server's fraction of a millisecond, and
// short of the 30 ms of a tick, so a stalled server slows no game down.
constexpr int kCompletionWaitMs = 20;

// Xlib has one error handler for the whole process. Ours marks the presenter whose
// connection got the error and hands every other error to the handler it replaced.
std::mutex handler_mutex;
XErrorHandler previous_handler = nullptr;
constexpr int kMaxConnections = 8;
// Changed under handler_mutex; read by the handler without it (it runs inside Xlib, which
// must not wait on a lock that Watch holds while it calls into Xlib). A slot's flag is set
// before its display and cleared after it, and a connection is unwatched only as it is
// closed, when no call on it is left to raise an error; so the handler, reading another
// slot meanwhile, never takes a half-made one.
struct Watched {
  std::atomic<Display*> display{nullptr};
  std::atomic<std::atomic<bool>*> failed{nullptr};
};
Watched watched[kMaxConnections];

int OnXError(Display* display, XErrorEvent* event) {
  for (Watched& w : watched) {
    if (w.display.load(std::memory_order_acquire) == display) {
      *w.failed.load(std::memory_order_relaxed) = true;
      return 0;
    }
  }
  return previous_handler != nullptr ? previous_handler(display, event) : 0;
}

bool Watch(Display* display, std::atomic<bool>* failed) {
  std::lock_guard lock(handler_mutex);
  XErrorHandler current = XSetErrorHandler(OnXError);
  if (current != OnXError) previous_handler = current;
  for (Watched& w : watched) {
    if (w.display.load(std::memory_order_relaxed) == nullptr) {
      w.failed.store(failed, std::memory_order_relaxed);
      w.display.store(display, std::memory_order_release);
      return true;
    }
  }
  return false;
}

void Unwatch(Display* display) {
  std::lock_guard lock(handler_mutex);
  for (Watched& w : watched) {
    if (w.display.load(std::memory_order_relaxed) != display) continue;
    w.display.store(nullptr, std::memory_order_release);
    w.failed.store(nullptr, std::memory_order_relaxed);
  }
}

// Shared memory works only where the server runs on this machine.
bool IsLocal(const char* name) { return name != nullptr && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0); }

}  // namespace

struct ShmPresenter::Impl {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  GC gc = nullptr;
  int completion = 0;  // the event type of ShmCompletion
  XImage* image = nullptr;
  XShmSegmentInfo segment = {};
  int in_flight = 0;  // puts whose completion is not yet read
  std::atomic<bool> failed{false};

  ~Impl() {
    if (display == nullptr) return;
    // Everything sent is handled before the segment and the connection go; SDL destroys
    // the window only after this.
    XSync(display, False);
    FreeImage();
    if (gc != nullptr) XFreeGC(display, gc);
    XSync(display, False);
    Unwatch(display);
    XCloseDisplay(display);
  }

  void FreeImage() {
    if (image == nullptr) return;
    XShmDetach(display, &segment);
    XSync(display, False);  // the server lets go of the segment before we do
    image->data = nullptr;
    XDestroyImage(image);
    shmdt(segment.shmaddr);
    image = nullptr;
    segment = {};
    in_flight = 0;
  }

  bool MakeImage(int width, int height) {
    FreeImage();
    XImage* made = XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &segment, width, height);
    if (made == nullptr) return false;
    if (made->bits_per_pixel != 32 || made->byte_order != LSBFirst) {
      XDestroyImage(made);
      return false;
    }
    segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(made->bytes_per_line) * height, IPC_CREAT | 0600);
    if (segment.shmid < 0) {
      XDestroyImage(made);
      return false;
    }
    segment.shmaddr = made->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    const bool mapped = segment.shmaddr != reinterpret_cast<char*>(-1);
    if (mapped) {
      XShmAttach(display, &segment);
      XSync(display, False);  // an attach the server refuses shows up here, as failed
    }
    // Marked for removal now: it goes when the last of us and the server lets go.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!mapped || failed) {
      made->data = nullptr;
      XDestroyImage(made);
      if (mapped) shmdt(segment.shmaddr);
      segment = {};
      return false;
    }
    image = made;
    return true;
  }

  // Reads the completions of the puts sent, waiting for them at most kCompletionWaitMs.
  bool AwaitCompletion() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kCompletionWaitMs);
    XEvent event;
    while (in_flight > 0) {
      while (in_flight > 0 && XCheckTypedEvent(display, completion, &event)) --in_flight;
      if (in_flight == 0 || failed) break;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd fd = {ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(left));
    }
    return !failed;
  }
};

ShmPresenter::ShmPresenter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ShmPresenter::~ShmPresenter() = default;

std::unique_ptr<ShmPresenter> ShmPresenter::Open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  const char* name = DisplayString(info.info.x11.display);
  if (!IsLocal(name)) return nullptr;
  Display* display = XOpenDisplay(name);
  if (display == nullptr) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->display = display;
  impl->window = info.info.x11.window;
  if (!Watch(display, &impl->failed)) {
    XCloseDisplay(display);
    impl->display = nullptr;
    return nullptr;
  }
  XWindowAttributes attrs;
  if (!XShmQueryExtension(display) || !XGetWindowAttributes(display, impl->window, &attrs) || impl->failed)
    return nullptr;
  // The pixels SDL's own window surface would write: 8 bits a channel in these masks. On
  // a DirectColor visual SDL gives the window a colormap of straight ramps, so the same
  // pixels show the same colours there too.
  const Visual* v = attrs.visual;
  if (attrs.depth != 24 || v == nullptr || (v->c_class != TrueColor && v->c_class != DirectColor) ||
      v->red_mask != 0xFF0000 || v->green_mask != 0xFF00 || v->blue_mask != 0xFF)
    return nullptr;
  impl->visual = attrs.visual;
  impl->completion = XShmGetEventBase(display) + ShmCompletion;
  impl->gc = XCreateGC(display, impl->window, 0, nullptr);
  // A one-pixel image now, so that a server that refuses shared memory sends us back to
  // SDL at once; the first frame makes the image of its size.
  if (impl->gc == nullptr || !impl->MakeImage(1, 1)) return nullptr;
  return std::unique_ptr<ShmPresenter>(new ShmPresenter(std::move(impl)));
}

uint8_t* ShmPresenter::Image(int width, int height, int* pitch) {
  Impl& p = *impl_;
  if (p.failed || width <= 0 || height <= 0) return nullptr;
  if ((p.image == nullptr || p.image->width != width || p.image->height != height) && !p.MakeImage(width, height)) {
    p.failed = true;  // no image of the new size: SDL's present takes over
    return nullptr;
  }
  *pitch = p.image->bytes_per_line;
  return reinterpret_cast<uint8_t*>(p.image->data);
}

bool ShmPresenter::AwaitIdle() { return !impl_->failed && impl_->AwaitCompletion(); }

void ShmPresenter::Put() {
  Impl& p = *impl_;
  if (p.image == nullptr || p.failed) return;
  XShmPutImage(p.display, p.window, p.gc, p.image, 0, 0, 0, 0, p.image->width, p.image->height, True);
  XFlush(p.display);
  ++p.in_flight;
}

bool ShmPresenter::Broken() const { return impl_->failed; }
