/* A weston module for the tests: one seat with a keyboard. Weston's headless backend
 * has no input devices and so offers no seat, and SDL 2.26's Wayland driver cannot
 * start without one. The two seat calls are libweston's, exported but left out of its
 * public header, so they are declared here. */
#include <stdlib.h>

#include <libweston/libweston.h>

struct xkb_keymap;
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* ec, const char* seat_name);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]) {
  (void)argc;
  (void)argv;
  struct weston_seat* seat = calloc(1, sizeof *seat);
  if (seat == NULL) return -1;
  weston_seat_init(seat, compositor, "pellux-test");
  return weston_seat_init_keyboard(seat, NULL); /* the compositor's default keymap */
}
