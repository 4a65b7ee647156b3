/* What a user does to the real program's window on an X display that has no
 * window manager: click into it, or close it as the window manager's close
 * button does (a WM_DELETE_WINDOW message).
 *
 *   desktop_user click TITLE X Y   click at X,Y of the window's client area
 *   desktop_user close TITLE       ask the window to close
 *   desktop_user shown TITLE       exit 0 if the window is shown now, else 1
 *
 * Click and close wait for a shown window with that title: up to 300 s of the
 * clock, far above what even a sanitizer build on a busy machine takes to show
 * it, so that only a program that never shows it runs into the deadline.
 * Shown does not wait: the caller, which watches the program, does. */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { ShownDeadlineSeconds = 300 };

static double seconds_now(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + now.tv_nsec / 1e9;
}

/* A window of the program may go away while the tree is walked, as windows
 * come and go while it starts; the walk passes over it instead of ending here. */
static int pass_over_errors(Display* display, XErrorEvent* error)
{
    (void)display;
    (void)error;
    return 0;
}

static Window find_shown(Display* display, Window window, const char* title)
{
    char* name = NULL;
    if (XFetchName(display, window, &name) && name) {
        const int same = strcmp(name, title) == 0;
        XFree(name);
        XWindowAttributes attributes;
        if (same && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
            return window;
    }
    Window root, parent, *children = NULL;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i)
            found = find_shown(display, children[i], title);
        if (children)
            XFree(children);
    }
    return found;
}

static void click(Display* display, Window window, int x, int y)
{
    int rootX, rootY;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
}

static void ask_to_close(Display* display, Window window)
{
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
}

int main(int argc, char** argv)
{
    const int clicking = argc == 5 && strcmp(argv[1], "click") == 0;
    const int closing = argc == 3 && strcmp(argv[1], "close") == 0;
    const int looking = argc == 3 && strcmp(argv[1], "shown") == 0;
    if (!clicking && !closing && !looking) {
        fprintf(stderr, "usage: %s click TITLE X Y | close TITLE | shown TITLE\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "no X display\n");
        return 1;
    }
    XSetErrorHandler(pass_over_errors);
    Window window = find_shown(display, DefaultRootWindow(display), argv[2]);
    if (looking) {
        XCloseDisplay(display);
        return window ? 0 : 1;
    }
    const double deadline = seconds_now() + ShownDeadlineSeconds;
    while (!window && seconds_now() < deadline) {
        usleep(10000);
        window = find_shown(display, DefaultRootWindow(display), argv[2]);
    }
    if (!window) {
        fprintf(stderr, "no window \"%s\" was shown within %d s\n", argv[2], (int)ShownDeadlineSeconds);
        return 1;
    }
    if (clicking)
        click(display, window, atoi(argv[3]), atoi(argv[4]));
    else
        ask_to_close(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
