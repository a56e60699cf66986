/* Reads and watches windows for the Ardour rig (run.sh builds it with cc -lX11).
 *
 *   xcycle place WIN...
 *       one line per window: "WIN VIEWABLE X Y HX HY": whether its top-level (a window manager's
 *       frame, or the window itself) shows, where the window's top-left corner is on the screen,
 *       and the position of its WM_NORMAL_HINTS ("- -" when it has none).
 *   xcycle gone HOST TIMEOUT_MS WIN...
 *       waits until HOST is unmapped, then one line per window: "WIN MS": the milliseconds from
 *       then until the window's top-level no longer shows ("timeout" past TIMEOUT_MS, "never" when
 *       HOST stayed mapped that long).
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static int ignore(Display *d, XErrorEvent *e)
{
    (void)d;
    (void)e;
    return 0;
}

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

static Window top_level(Display *d, Window w)
{
    for (int depth = 0; depth < 32; ++depth)
    {
        Window root = 0, parent = 0, *children = NULL;
        unsigned n = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &n))
            return 0;
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            return w;
        w = parent;
    }
    return 0;
}

static int shows(Display *d, Window w)
{
    Window top = top_level(d, w);
    XWindowAttributes a;
    if (top == 0 || !XGetWindowAttributes(d, top, &a))
        return 0;
    return a.map_state == IsViewable;
}

static int mapped(Display *d, Window w)
{
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) && a.map_state != IsUnmapped;
}

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    Display *d = XOpenDisplay(NULL);
    if (!d)
        return 1;
    XSetErrorHandler(ignore);
    if (argv[1][0] == 'p')
    {
        for (int i = 2; i < argc; ++i)
        {
            Window w = (Window)strtoul(argv[i], NULL, 0), child = 0;
            int x = 0, y = 0;
            XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child);
            XSizeHints hints;
            long supplied = 0;
            int hinted = XGetWMNormalHints(d, w, &hints, &supplied) && (hints.flags & (USPosition | PPosition));
            if (hinted)
                printf("%s %d %d %d %d %d\n", argv[i], shows(d, w), x, y, hints.x, hints.y);
            else
                printf("%s %d %d %d - -\n", argv[i], shows(d, w), x, y);
        }
        return 0;
    }
    if (argc < 4)
        return 2;
    Window host = (Window)strtoul(argv[2], NULL, 0);
    double timeout = atof(argv[3]);
    int count = argc - 4;
    double start = now_ms();
    while (mapped(d, host))
    {
        if (now_ms() - start > 5000)
        {
            for (int i = 0; i < count; ++i)
                printf("%s never\n", argv[4 + i]);
            return 0;
        }
        struct timespec t = {0, 500000};
        nanosleep(&t, NULL);
    }
    double t0 = now_ms();
    double *gone = calloc((size_t)count, sizeof(double));
    int left = count;
    for (int i = 0; i < count; ++i)
        gone[i] = -1;
    while (left > 0 && now_ms() - t0 <= timeout)
    {
        for (int i = 0; i < count; ++i)
            if (gone[i] < 0 && !shows(d, (Window)strtoul(argv[4 + i], NULL, 0)))
            {
                gone[i] = now_ms() - t0;
                --left;
            }
        struct timespec t = {0, 500000};
        nanosleep(&t, NULL);
    }
    for (int i = 0; i < count; ++i)
        if (gone[i] < 0)
            printf("%s timeout\n", argv[4 + i]);
        else
            printf("%s %.1f\n", argv[4 + i], gone[i]);
    return 0;
}
