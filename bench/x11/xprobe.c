/* Two measurements of an X client from outside, for the comparison script (bench/compare.py):

   xprobe clip SECONDS
       asks the owner of the clipboard for its list of targets every 10 ms for SECONDS and prints the
       round trips in ms (worst, median, count): a client answers from its event loop, so the worst
       round trip is the longest its loop was held up.
   xprobe tray PANEL COMMAND [ARG...]
       starts COMMAND and prints the ms until a window is docked into the tray host's PANEL window
       (reparented into it or a window of it), then leaves the command running and prints its pid. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <poll.h>
#include <sys/types.h>
#include <xcb/xcb.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : XCB_NONE;
    free(r);
    return a;
}

static int compare(const void* a, const void* b)
{
    double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

static int clip(xcb_connection_t* c, xcb_window_t root, double seconds)
{
    const xcb_atom_t clipboard = atom(c, "CLIPBOARD"), targets = atom(c, "TARGETS"), into = atom(c, "XPROBE");
    const xcb_window_t me = xcb_generate_id(c);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, me, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, NULL);
    xcb_flush(c);
    size_t cap = 100000, n = 0;
    double* trips = (double*)malloc(cap * sizeof(double));
    const double end = now_ms() + seconds * 1e3;
    while (now_ms() < end && n < cap) {
        const double sent = now_ms();
        xcb_convert_selection(c, me, clipboard, targets, into, XCB_CURRENT_TIME);
        xcb_flush(c);
        int answered = 0;
        while (!answered && now_ms() < end + 5000) {
            struct pollfd p = {xcb_get_file_descriptor(c), POLLIN, 0};
            xcb_generic_event_t* ev = xcb_poll_for_event(c);
            if (!ev) {
                poll(&p, 1, 100);
                continue;
            }
            if ((ev->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
                xcb_selection_notify_event_t* m = (xcb_selection_notify_event_t*)ev;
                if (m->property == XCB_NONE) {
                    fprintf(stderr, "xprobe: the clipboard has no owner\n");
                    return 1;
                }
                trips[n++] = now_ms() - sent;
                answered = 1;
                xcb_delete_property(c, me, into);
            }
            free(ev);
        }
        if (!answered)
            break;
        const double next = sent + 10;
        if (now_ms() < next)
            usleep((useconds_t)((next - now_ms()) * 1e3));
    }
    if (n == 0) {
        fprintf(stderr, "xprobe: no answer from the clipboard's owner\n");
        return 1;
    }
    qsort(trips, n, sizeof(double), compare);
    printf("%.2f %.2f %zu\n", trips[n - 1], trips[n / 2], n);
    return 0;
}

static int inside(xcb_connection_t* c, xcb_window_t w, xcb_window_t panel, xcb_window_t root)
{
    for (int depth = 0; w != XCB_NONE && w != root && depth < 16; ++depth) {
        if (w == panel)
            return 1;
        xcb_query_tree_reply_t* t = xcb_query_tree_reply(c, xcb_query_tree(c, w), NULL);
        if (!t)
            return 0;
        w = t->parent;
        free(t);
    }
    return 0;
}

static int tray(xcb_connection_t* c, xcb_window_t root, xcb_window_t panel, char** command)
{
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    const double start = now_ms();
    const pid_t pid = fork();
    if (pid == 0) {
        /* The command must not hold the caller's pipes open. */
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        setsid();
        execvp(command[0], command);
        _exit(127);
    }
    xcb_generic_event_t* ev;
    while ((ev = xcb_wait_for_event(c))) {
        if ((ev->response_type & 0x7f) == XCB_REPARENT_NOTIFY) {
            xcb_reparent_notify_event_t* r = (xcb_reparent_notify_event_t*)ev;
            if (inside(c, r->parent, panel, root)) {
                printf("%.2f %d\n", now_ms() - start, (int)pid);
                fflush(stdout);
                free(ev);
                return 0;
            }
        }
        free(ev);
        if (now_ms() - start > 60000)
            break;
    }
    fprintf(stderr, "xprobe: nothing docked\n");
    return 1;
}

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: xprobe clip SECONDS | xprobe tray PANEL COMMAND [ARG...]\n");
        return 2;
    }
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "xprobe: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t window = (xcb_window_t)strtoul(argv[2], NULL, 0);
    if (strcmp(argv[1], "clip") == 0)
        return clip(c, root, atof(argv[2]));
    if (strcmp(argv[1], "tray") == 0)
        return tray(c, root, window, argv + 3);
    return 2;
}
