/* x_ping: how long an X window's owner takes to answer its messages, measured from outside
 * with the window manager's own question, _NET_WM_PING (the owner's event loop sends it back
 * to the root window).
 *
 *   x_ping once  WINDOW CAP          seconds until the first answer, or "> CAP"
 *   x_ping watch WINDOW MIN CAP      asks again as soon as each answer comes (at most every
 *                                    10 ms) for at least MIN seconds, then until an answer
 *                                    comes back within 0.1 s, for at most CAP seconds; prints
 *                                    the longest wait for an answer, or "> CAP" when a ping
 *                                    was still unanswered at the cap
 *
 * WINDOW is an X window id (decimal or 0x hex) of a client window. Build:
 *   cc -O2 -o x_ping x_ping.c -lxcb
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <poll.h>
#include <xcb/xcb.h>

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
  xcb_atom_t a = r ? r->atom : XCB_NONE;
  free(r);
  return a;
}

static xcb_connection_t* c;
static xcb_window_t root, target;
static xcb_atom_t protocols, ping;
static uint32_t stamp = 0x70000000u;

static void send_ping(void) {
  xcb_client_message_event_t e;
  memset(&e, 0, sizeof e);
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = target;
  e.type = protocols;
  e.data.data32[0] = ping;
  /* No time of ours: the owner takes the ping's time as the newest X time it knows. */
  e.data.data32[1] = XCB_CURRENT_TIME;
  e.data.data32[2] = target;
  e.data.data32[3] = ++stamp; /* which ping an answer belongs to */
  xcb_send_event(c, 0, target, XCB_EVENT_MASK_NO_EVENT, (const char*)&e);
  xcb_flush(c);
}

/* Waits up to `limit` seconds for the answer to the last ping; 1 when it came. */
static int wait_answer(double limit) {
  const double end = now() + limit;
  for (;;) {
    xcb_generic_event_t* ev;
    while ((ev = xcb_poll_for_event(c))) {
      int ours = 0;
      if ((ev->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        xcb_client_message_event_t* m = (xcb_client_message_event_t*)ev;
        ours = m->type == protocols && m->data.data32[0] == ping && m->data.data32[3] == stamp &&
               m->data.data32[2] == target;
      }
      free(ev);
      if (ours) return 1;
    }
    if (xcb_connection_has_error(c)) return 0;
    const double left = end - now();
    if (left <= 0) return 0;
    struct pollfd p = {xcb_get_file_descriptor(c), POLLIN, 0};
    poll(&p, 1, (int)(left * 1000) + 1);
  }
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: x_ping once WINDOW CAP | x_ping watch WINDOW MIN CAP\n");
    return 2;
  }
  int screen_number = 0;
  c = xcb_connect(NULL, &screen_number);
  if (xcb_connection_has_error(c)) {
    fprintf(stderr, "x_ping: no X display\n");
    return 2;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screen_number; ++i) xcb_screen_next(&it);
  root = it.data->root;
  target = (xcb_window_t)strtoul(argv[2], NULL, 0);
  protocols = atom(c, "WM_PROTOCOLS");
  ping = atom(c, "_NET_WM_PING");
  /* The answer goes to the root window (Qt sends it with the structure-notify mask, the
   * window-manager standard names substructure-notify): both are selected. */
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(c);

  if (strcmp(argv[1], "once") == 0) {
    const double cap = atof(argv[3]);
    const double start = now();
    send_ping();
    if (wait_answer(cap))
      printf("%.2f\n", now() - start);
    else
      printf("> %g\n", cap);
    return 0;
  }
  if (strcmp(argv[1], "watch") != 0 || argc < 5) return 2;
  const double least = atof(argv[3]), cap = atof(argv[4]);
  const double start = now();
  double longest = 0;
  for (;;) {
    const double sent = now();
    const double left = start + cap - sent;
    if (left <= 0) break;
    send_ping();
    const int answered = wait_answer(left);
    const double took = now() - sent;
    if (!answered) {
      printf("> %g\n", cap);
      return 0;
    }
    if (took > longest) longest = took;
    if (now() - start >= least && took < 0.1) break;
    struct timespec pause = {0, 10 * 1000 * 1000};
    nanosleep(&pause, NULL);
  }
  printf("%.2f\n", longest);
  return 0;
}
