/* A weston module for the tests: one seat with a keyboard. Weston's headless backend
 * has no input devices and so offers no seat, and SDL 2.26's Wayland driver cannot
 * start without one. The two seat calls are libweston's, exported but left out of its
 * public header, so they are declared here; so is notify_key, which presses a key as
 * a device would.
 *
 * With PELLUX_TEST_SEAT_FIFO naming a named pipe, the keyboard takes commands from it, a
 * line each: "numlock" locks Num Lock, "key CODE 1" presses the key of evdev code CODE
 * and "key CODE 0" lets it go, for the window with the keyboard's focus. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <libweston/libweston.h>

struct xkb_keymap;
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* ec, const char* seat_name);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
void notify_key(struct weston_seat* seat, const struct timespec* time, uint32_t key, enum wl_keyboard_key_state state,
                int update_state); /* 0: the keyboard's state follows the key */

static struct weston_seat* test_seat;
static char pending[256];
static size_t pending_length;

/* libweston sets the locks only for a seat whose lights it can set: these are none. */
static void no_lights(struct weston_seat* seat, enum weston_led leds) {
  (void)seat;
  (void)leds;
}

static void run_command(const char* line) {
  unsigned code = 0, down = 0;
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (strcmp(line, "numlock") == 0) {
    weston_keyboard_set_locks(weston_seat_get_keyboard(test_seat), WESTON_NUM_LOCK, WESTON_NUM_LOCK);
  } else if (sscanf(line, "key %u %u", &code, &down) == 2) {
    notify_key(test_seat, &now, code, down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED, 0);
  } else {
    fprintf(stderr, "weston_seat: unknown command '%s'\n", line);
  }
}

static int on_commands(int fd, uint32_t mask, void* data) {
  (void)mask;
  (void)data;
  ssize_t n;
  while ((n = read(fd, pending + pending_length, sizeof pending - 1 - pending_length)) > 0) {
    pending_length += (size_t)n;
    pending[pending_length] = '\0';
    char* end;
    while ((end = strchr(pending, '\n')) != NULL) {
      *end = '\0';
      run_command(pending);
      pending_length -= (size_t)(end + 1 - pending);
      memmove(pending, end + 1, pending_length + 1);
    }
    if (pending_length == sizeof pending - 1) pending_length = 0; /* a line too long: dropped */
  }
  return 0;
}

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]) {
  (void)argc;
  (void)argv;
  test_seat = calloc(1, sizeof *test_seat);
  if (test_seat == NULL) return -1;
  weston_seat_init(test_seat, compositor, "pellux-test");
  test_seat->led_update = no_lights;
  if (weston_seat_init_keyboard(test_seat, NULL) != 0) return -1; /* the compositor's default keymap */
  const char* fifo = getenv("PELLUX_TEST_SEAT_FIFO");
  if (fifo == NULL) return 0;
  /* Read and write, so that the pipe never reads as ended between two writers. */
  int fd = open(fifo, O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct wl_event_loop* loop = wl_display_get_event_loop(compositor->wl_display);
  return wl_event_loop_add_fd(loop, fd, WL_EVENT_READABLE, on_commands, NULL) != NULL ? 0 : -1;
}
